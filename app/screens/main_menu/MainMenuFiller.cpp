/*
 * Passes each button event of a main menu page on to the configured event list for it.
 * GetFreeWithFillData takes a page from the pool and listens to its four events; a click then runs
 * the page's event, the handler here and the list, in that order.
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
    type.Field("onMyAddonsClick", &MainMenuFiller::onMyAddonsClick);
}

MainMenuPage& MainMenuFiller::GetFreeWithFillData() {
    MainMenuPage& page = RequirePool().GetFree();
    // The list is read at the click and not at the fill, so later changes to it take effect.
    _pageSubscriptions.push_back(page.OnAddonsButtonClick.Listen([this] { onAddonButtonClick.Invoke(); }));
    _pageSubscriptions.push_back(page.OnInstructionButtonClick.Listen([this] { onInstructionClick.Invoke(); }));
    _pageSubscriptions.push_back(page.OnPrivacyPolicyButtonClick.Listen([this] { onPrivacyPolicyClick.Invoke(); }));
    _pageSubscriptions.push_back(page.OnMyAddonsButtonClick.Listen([this] { onMyAddonsClick.Invoke(); }));
    return page;
}

}  // namespace UI::UIStates
