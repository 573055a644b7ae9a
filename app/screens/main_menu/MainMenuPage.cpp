/*
 * Turns the main menu's buttons into events, so that whoever fills the page deals with the events
 * and not the buttons. WireButtons ties the buttons to their events, and ClearEvents drops the
 * handlers of all four.
 */
#include "app/screens/main_menu/MainMenuPage.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(MainMenuPage)

void MainMenuPage::Describe(Engine::TypeBuilder<MainMenuPage>& type) {
    type.Base<UIBasePage>();
    type.Field("toAddonsButton", &MainMenuPage::toAddonsButton);
    type.Field("toInstructionButton", &MainMenuPage::toInstructionButton);
    type.Field("toPrivacyPolicyButton", &MainMenuPage::toPrivacyPolicyButton);
    type.Field("toMyAddonsButton", &MainMenuPage::toMyAddonsButton);
}

void MainMenuPage::WireButtons() {
    WireButton(toAddonsButton, OnAddonsButtonClick);
    WireButton(toInstructionButton, OnInstructionButtonClick);
    WireButton(toPrivacyPolicyButton, OnPrivacyPolicyButtonClick);
    // A template without this button leaves the field empty; the event can still be listened to,
    // but no button raises it.
    if (toMyAddonsButton) WireButton(toMyAddonsButton, OnMyAddonsButtonClick);
}

void MainMenuPage::ClearEvents() {
    OnAddonsButtonClick.Clear();
    OnInstructionButtonClick.Clear();
    OnPrivacyPolicyButtonClick.Clear();
    OnMyAddonsButtonClick.Clear();
}

}  // namespace UI::UIStates
