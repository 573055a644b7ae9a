/*
 * Steps the global text scale on each button press: the current percent is read from TextScale,
 * advanced, stored, applied to the scene and then displayed. The component keeps no percent of its
 * own, so ShowValue must run after Apply to show the new size.
 */
#include "app/ui_utils/text_size/TextSizeButton.h"

#include <array>
#include <string>

#include "app/localization/TextLocalization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/TextScale.h"

namespace UiUtils {

ENGINE_DEFINE_COMPONENT(TextSizeButton)

namespace {

// Must stay in ascending order, because NextPercent returns the first step above its argument.
constexpr std::array<int, 5> kTextSizeSteps = {100, 125, 150, 175, 200};

}  // namespace

void TextSizeButton::Describe(Engine::TypeBuilder<TextSizeButton>& type) {
    type.Field("valueText", &TextSizeButton::valueText);
}

// A value between steps moves up to the nearest one, so 110 gives 125; at 200 or more no step is
// larger and the round restarts at 100.
int TextSizeButton::NextPercent(int percent) {
    for (const int step : kTextSizeSteps)
        if (step > percent) return step;
    return kTextSizeSteps.front();
}

void TextSizeButton::Apply(int percent) {
    Engine::Host& host = Engine::Host::Current();
    host.settings().SetInt(Engine::TextScale::kSettingsKey, percent);
    Engine::GameObject& root = host.scene().Root();
    Engine::TextScale::Set(static_cast<float>(percent) / 100.0f, &root);
    // Captions fitted to their text's height are fitted again at the new size.
    for (auto* localization : root.GetComponentsInChildren<Language::TextLocalization>(true))
        localization->SetTextToActualLanguage();
}

void TextSizeButton::Awake() { _button = GetComponent<Engine::Button>(); }

void TextSizeButton::Start() {
    ShowValue();
    if (Engine::Button* button = _button.Get()) {
        _click = button->onClick.AddListener([this] {
            Apply(NextPercent(Engine::TextScale::percent()));
            ShowValue();
        });
    }
}

void TextSizeButton::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (Engine::Button* button = _button.Get()) button->onClick.RemoveListener(_click);
}

void TextSizeButton::ShowValue() {
    if (Engine::Text* text = valueText.Get()) text->SetText(std::to_string(Engine::TextScale::percent()) + " %");
}

}  // namespace UiUtils
