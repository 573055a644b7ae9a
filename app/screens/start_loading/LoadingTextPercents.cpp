/*
 * Writes the start page's progress into a text as a whole number. Start subscribes to the page's
 * events; the start event resets the text and the remembered number together, and each progress
 * event goes to UpdateTextValue, which compares against that number.
 */
#include "app/screens/start_loading/LoadingTextPercents.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(LoadingTextPercents)

void LoadingTextPercents::Describe(Engine::TypeBuilder<LoadingTextPercents>& type) {
    type.Field("percentText", &LoadingTextPercents::percentText);
    type.Field("loadingScreen", &LoadingTextPercents::loadingScreen);
}

void LoadingTextPercents::Start() {
    if (!loadingScreen || !percentText) {
        Engine::Log::Error("loading text \"{}\" needs its fields percentText and loadingScreen", gameObject().Path());
        return;
    }
    _progressSubscription = loadingScreen->OnLoadingProgress.Listen([this](float p) { UpdateTextValue(p); });
    _startSubscription = loadingScreen->OnLoadingStart.Listen([this] { ToBaseValue(); });
}

void LoadingTextPercents::ToBaseValue() {
    if (percentText) percentText->SetText("0 %");
    // Matches the text just written, so a following share below 0.01 causes no rewrite.
    _previousPercents = 0;
}

void LoadingTextPercents::UpdateTextValue(float percentage) {
    // The cast cuts the fraction off instead of rounding: 5/7 gives 71.4 and shows 71, 6/7 gives
    // 85.7 and shows 85.
    const int n = static_cast<int>(percentage * 100.0f);
    if (n == _previousPercents) return;
    if (percentText) percentText->SetText(std::to_string(n) + " %");
    _previousPercents = n;
}

}  // namespace UI::UIStates
