#pragma once
// Connects the main menu's three button events to three configured event lists,
// which open the add-on list, the instructions and the privacy policy.

#include "app/page_framework/BaseFiller.h"
#include "app/screens/main_menu/MainMenuPage.h"
#include "engine/core/ActionList.h"

namespace UI::UIStates {

class MainMenuFiller : public BaseFiller<MainMenuPage> {
    ENGINE_COMPONENT(MainMenuFiller)
public:
    Engine::ActionList onAddonButtonClick;
    Engine::ActionList onInstructionClick;
    Engine::ActionList onPrivacyPolicyClick;

    MainMenuPage& GetFreeWithFillData() override;

    static void Describe(Engine::TypeBuilder<MainMenuFiller>& type);
};

}  // namespace UI::UIStates
