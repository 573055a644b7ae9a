#pragma once
// The open-addon page's "How to install" button: opens the short instructions for
// the kind of the file the page has just fetched. The kind comes from the file
// name (.mcaddon, .mcworld, .mcpack); an .mcpack that holds a skins.json at its
// root is a skin pack and gets the skins instructions.
//
//   {"type": "Button", "onClick": [{"target": "OpenModPage/howToInstallButton", "method": "ShowInstructions"}]},
//   {"type": "HowToInstallFetchedAddon"}

#include <filesystem>

#include "app/screens/instructions/InstructionType.h"
#include "engine/core/Component.h"

namespace Engine {
template <class T>
class TypeBuilder;
}

namespace Addons {

class HowToInstallFetchedAddon : public Engine::Component {
    ENGINE_COMPONENT(HowToInstallFetchedAddon)
public:
    // The kind of a stored add-on file; a name of no known kind gives Mcaddon. A
    // missing or unreadable .mcpack counts as a plain pack.
    static UI::UIStates::InstructionType KindOfFile(const std::filesystem::path& file);

    // Shows the short instructions for the current add-on of the page's loader.
    void ShowInstructions();

    static void Describe(Engine::TypeBuilder<HowToInstallFetchedAddon>& type);
};

}  // namespace Addons
