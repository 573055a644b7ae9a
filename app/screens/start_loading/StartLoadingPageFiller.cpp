/*
 * Links the end of the start page's load to the main menu. Each start page taken from the pool
 * gets a handler on OnLoadingEnd, which takes a filled menu from mainMenuFiller and gives it to
 * the controller for index 0.
 */
#include "app/screens/start_loading/StartLoadingPageFiller.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(StartLoadingPageFiller)

void StartLoadingPageFiller::Describe(Engine::TypeBuilder<StartLoadingPageFiller>& type) {
    DescribeFiller(type);
    type.Field("controller", &StartLoadingPageFiller::controller);
    type.Field("mainMenuFiller", &StartLoadingPageFiller::mainMenuFiller);
}

StartLoadingPage& StartLoadingPageFiller::GetFreeWithFillData() {
    StartLoadingPage& page = RequirePool().GetFree();
    _pageSubscriptions.push_back(page.OnLoadingEnd.Listen([this] { CreateAndShowAfterLoadingPage(); }));
    return page;
}

void StartLoadingPageFiller::CreateAndShowAfterLoadingPage() {
    // Tested before the menu is requested, so no menu is taken from its pool that could not be
    // shown.
    if (!mainMenuFiller || !controller) {
        Engine::Log::Error("start page filler \"{}\" needs its fields mainMenuFiller and controller",
                           gameObject().Path());
        return;
    }
    MainMenuPage& menu = mainMenuFiller->GetFreeWithFillData();
    controller->ShowPageAndInsertAtIndex(menu, 0);
}

}  // namespace UI::UIStates
