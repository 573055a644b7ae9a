#pragma once
// What the application's Android side does when the system hands it a fetched file:
// it opens the file with the application that handles it (the game, which imports the
// add-on). Two outcomes matter to the caller: OpenContent returns when the file has
// been handed on, and throws Engine::JavaException when no application on the device
// handles it. Any other failure is an ordinary error.
//
//   opener.OpenContent("/home/me/.local/share/addon-catalogue/castle.mcaddon");

#include <string>

namespace AndroidSide {

class IContentOpener {
public:
    virtual ~IContentOpener() = default;
    virtual void OpenContent(const std::string& filePath) = 0;
};

}  // namespace AndroidSide
