#pragma once
// What the application's Android side does when the system hands it a fetched file:
// it opens the file with the application that handles it (the game, which imports the
// add-on). Two outcomes matter to the caller: OpenContent returns when the file has
// been handed on, and throws Engine::JavaException when no application on the device
// handles it. Any other failure is an ordinary error.
//
//   opener.OpenContent("/home/me/.local/share/addon-catalogue/castle.mcaddon");
//   ... once a frame: if (auto failure = opener.TakeLateFailure()) tell(failure);
//
// An opener that cannot know the outcome at once (the desktop's, which must not wait
// for its program) reports it later through TakeLateFailure, with the same exception
// types.

#include <exception>
#include <string>

namespace AndroidSide {

class IContentOpener {
public:
    virtual ~IContentOpener() = default;
    virtual void OpenContent(const std::string& filePath) = 0;
    // A failure of an earlier OpenContent that became known since; nullptr when none.
    // Main thread.
    virtual std::exception_ptr TakeLateFailure() { return nullptr; }
};

}  // namespace AndroidSide
