#pragma once
// Connects the main menu's three button events to three configured event lists,
// which open the add-on list, the instructions and the privacy policy.

#include <vector>

#include "app/page_framework/BaseFiller.h"
#include "app/screens/main_menu/MainMenuPage.h"
#include "engine/core/ActionList.h"
#include "engine/core/Event.h"

namespace UI::UIStates {

class MainMenuFiller : public BaseFiller<MainMenuPage> {
    ENGINE_COMPONENT(MainMenuFiller)
public:
    Engine::ActionList onAddonButtonClick;
    Engine::ActionList onInstructionClick;
    Engine::ActionList onPrivacyPolicyClick;
    Engine::ActionList onMyAddonsClick;

    MainMenuPage& GetFreeWithFillData() override;

    static void Describe(Engine::TypeBuilder<MainMenuFiller>& type);

private:
    // The filler's handlers on the pages it filled; they go with the filler, so a page
    // that outlives it never calls into it.
    std::vector<Engine::Subscription> _pageSubscriptions;
};

}  // namespace UI::UIStates
