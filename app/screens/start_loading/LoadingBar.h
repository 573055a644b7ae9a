#pragma once
// Moves the start page's slider to each announced share over one step, so the
// bar reaches each value at the end of its step.

#include "app/screens/start_loading/StartLoadingPage.h"
#include "engine/core/Event.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Slider.h"

namespace UI::UIStates {

class LoadingBar : public Engine::Component {
    ENGINE_COMPONENT(LoadingBar)
public:
    Engine::Ref<Engine::Slider> loadingBar;
    Engine::AnimationCurve animationChangeCurve;
    Engine::Ref<StartLoadingPage> loadingScreen;

    void UpdateLoadingBar(float percentage);
    void ToBaseValue();

    static void Describe(Engine::TypeBuilder<LoadingBar>& type);

protected:
    void Start() override;

private:
    // Its handlers on the start page's events end with it.
    Engine::Subscription _progressSubscription;
    Engine::Subscription _startSubscription;
};

}  // namespace UI::UIStates
