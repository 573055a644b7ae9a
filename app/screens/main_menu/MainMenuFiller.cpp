/*
 * Takes a menu page from the pool and forwards its three button events to the filler's configured
 * event lists, returning the page for the caller to show.
 */
#include "app/screens/main_menu/MainMenuFiller.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(MainMenuFiller)

void MainMenuFiller::Describe(Engine::TypeBuilder<MainMenuFiller>& type) {
    DescribeFiller(type);
    type.Field("onAddonButtonClick", &MainMenuFiller::onAddonButtonClick);
    type.Field("onInstructionClick", &MainMenuFiller::onInstructionClick);
    type.Field("onPrivacyPolicyClick", &MainMenuFiller::onPrivacyPolicyClick);
}

MainMenuPage& MainMenuFiller::GetFreeWithFillData() {
    MainMenuPage& page = RequirePool().GetFree();
    // Each list is invoked at the click, so the page itself needs no knowledge of what its buttons
    // open.
    page.OnAddonsButtonClick.Subscribe([this] { onAddonButtonClick.Invoke(); });
    page.OnInstructionButtonClick.Subscribe([this] { onInstructionClick.Invoke(); });
    page.OnPrivacyPolicyButtonClick.Subscribe([this] { onPrivacyPolicyClick.Invoke(); });
    return page;
}

}  // namespace UI::UIStates
