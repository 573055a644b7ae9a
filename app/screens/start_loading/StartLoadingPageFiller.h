#pragma once
// Gives the page stack its start page, wired so that the end of the load puts
// the main menu in its place at the bottom of the stack.

#include <vector>

#include "app/page_framework/BaseFiller.h"
#include "app/screens/main_menu/MainMenuPage.h"
#include "app/screens/start_loading/StartLoadingPage.h"
#include "engine/core/Event.h"

namespace UI::UIStates {

class StartLoadingPageFiller : public BaseFiller<StartLoadingPage> {
    ENGINE_COMPONENT(StartLoadingPageFiller)
public:
    Engine::Ref<UIPagesController> controller;
    Engine::Ref<BaseFiller<MainMenuPage>> mainMenuFiller;

    StartLoadingPage& GetFreeWithFillData() override;

    static void Describe(Engine::TypeBuilder<StartLoadingPageFiller>& type);

private:
    void CreateAndShowAfterLoadingPage();

    // The filler's handlers on the start pages it filled; they end with the filler.
    std::vector<Engine::Subscription> _pageSubscriptions;
};

}  // namespace UI::UIStates
