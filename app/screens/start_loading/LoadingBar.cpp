/*
 * Animates a slider along with the start page's loading events. Start subscribes to the page; the
 * start event puts the slider at 0, and each progress event starts a tween from the slider's
 * current value to the announced share.
 */
#include "app/screens/start_loading/LoadingBar.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tweens.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(LoadingBar)

void LoadingBar::Describe(Engine::TypeBuilder<LoadingBar>& type) {
    type.Field("loadingBar", &LoadingBar::loadingBar);
    type.Field("animationChangeCurve", &LoadingBar::animationChangeCurve);
    type.Field("loadingScreen", &LoadingBar::loadingScreen);
}

void LoadingBar::Start() {
    // Without both references nothing is subscribed, so the bar stays still while the page's own
    // wait goes on.
    if (!loadingScreen || !loadingBar) {
        Engine::Log::Error("loading bar \"{}\" needs its fields loadingBar and loadingScreen", gameObject().Path());
        return;
    }
    _progressSubscription = loadingScreen->OnLoadingProgress.Listen([this](float p) { UpdateLoadingBar(p); });
    _startSubscription = loadingScreen->OnLoadingStart.Listen([this] { ToBaseValue(); });
}

void LoadingBar::ToBaseValue() {
    if (loadingBar) loadingBar->SetValue(0);
}

void LoadingBar::UpdateLoadingBar(float percentage) {
    Engine::Slider* slider = loadingBar.Get();
    if (!slider || !loadingScreen) return;
    // The tween lasts one step of the page: with steps of 1 second and 7 seconds in all, the first
    // announcement moves the bar from 0 to 1/7 in 1 second.
    auto tween =
        Engine::Tweens::To<float>([slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); },
                                  percentage, loadingScreen->CyclesDelay());
    tween->SetEase(animationChangeCurve).SetTarget(slider);
}

}  // namespace UI::UIStates
