/*
 * Runs a timed wait on the start page and announces it through three events. The end of the show
 * animation starts RunWaitWithEvents as a task tied to the page; it raises the start event, awaits
 * WaitInterAdLoad, which raises progress at each step, and then raises the end event. Initialize
 * must run first, since it corrects the two times and subscribes to the animator.
 */
#include "app/screens/start_loading/StartLoadingPage.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(StartLoadingPage)

void StartLoadingPage::Describe(Engine::TypeBuilder<StartLoadingPage>& type) {
    type.Base<UIBasePage>();
    type.Field("waitingTimeout", &StartLoadingPage::waitingTimeout);
    type.Field("cyclesDelay", &StartLoadingPage::cyclesDelay);
}

void StartLoadingPage::Initialize() {
    PooledPage::Initialize();
    // A step or a length of 0 or less would never end the wait.
    if (!(cyclesDelay > 0)) {
        Engine::Log::Warning("start page \"{}\": cyclesDelay {} is not greater than 0; using {}", gameObject().Path(),
                             cyclesDelay, kDefaultCyclesDelay);
        cyclesDelay = kDefaultCyclesDelay;
    }
    // The negated test also catches NaN, which a plain <= 0 would let through.
    if (!(waitingTimeout > 0)) {
        Engine::Log::Warning("start page \"{}\": waitingTimeout {} is not greater than 0; using {}",
                             gameObject().Path(), waitingTimeout, kDefaultWaitingTimeout);
        waitingTimeout = kDefaultWaitingTimeout;
    }
    _showAnimationEndSubscription = Animator()->OnShowAnimationEnd.Listen([this] { WaitInterAdLoadWithEvents(); });
}

void StartLoadingPage::ClearEvents() {
    OnLoadingStart.Clear();
    OnLoadingProgress.Clear();
    OnLoadingEnd.Clear();
}

void StartLoadingPage::WaitInterAdLoadWithEvents() {
    // Nobody awaits it; it is dropped if the page goes first.
    Engine::Host::Current().tasks().Start(RunWaitWithEvents(), this);
}

Engine::Task<> StartLoadingPage::RunWaitWithEvents() {
    // Raised before the first progress, so that listeners can reset before they get a share.
    OnLoadingStart.Raise();
    co_await WaitInterAdLoad();
    OnLoadingEnd.Raise();
}

Engine::Task<> StartLoadingPage::WaitInterAdLoad() {
    float secondPassed = 0;
    // With 7 seconds and steps of 1, seven passes announce 1/7 up to 7/7 and wait 1000 ms each;
    // the loop then ends only if CanPlayAnimation() is true, and otherwise goes on step by step.
    while (!(secondPassed >= waitingTimeout && CanPlayAnimation())) {
        secondPassed += cyclesDelay;
        OnLoadingProgress.Raise(secondPassed / waitingTimeout);
        co_await Engine::Delay(static_cast<long long>(cyclesDelay * 1000));
    }
}

}  // namespace UI::UIStates
