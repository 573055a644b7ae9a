#pragma once
// The page the application opens on: a timed, simulated load. When its show
// animation ends it announces progress in steps of cyclesDelay seconds for
// waitingTimeout seconds (each step announces the share that will have passed at
// its end), then OnLoadingEnd. Its filler then puts the main menu in its place.
// The wait is the time the ad networks get to load the first interstitial.

#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace UI::UIStates {

class StartLoadingPage : public PooledPage<StartLoadingPage, UISimplePage> {
    ENGINE_COMPONENT(StartLoadingPage)
public:
    static constexpr float kDefaultWaitingTimeout = 7;
    static constexpr float kDefaultCyclesDelay = 1;

    float waitingTimeout = kDefaultWaitingTimeout;
    float cyclesDelay = kDefaultCyclesDelay;

    Engine::Event<> OnLoadingStart;
    Engine::Event<float> OnLoadingProgress;
    Engine::Event<> OnLoadingEnd;

    float CyclesDelay() const { return cyclesDelay; }

    void Initialize() override;

    static void Describe(Engine::TypeBuilder<StartLoadingPage>& type);

protected:
    void ClearEvents() override;

private:
    void WaitInterAdLoadWithEvents();
    Engine::Task<> WaitInterAdLoad();
    Engine::Task<> RunWaitWithEvents();

    // The page's handler on its animator's show end; it ends with the page.
    Engine::Subscription _showAnimationEndSubscription;
};

}  // namespace UI::UIStates
