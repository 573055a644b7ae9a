#pragma once
// The text size setting on a button: each press moves every text to the next
// size (100, 125, 150, 175, 200 %, then 100 % again), keeps the choice in the
// settings (TextScale::kSettingsKey) and shows it in `valueText` ("150 %").
// Pages lay themselves out again at once; captions fitted to their text are
// fitted again.
//
//   {"type": "Button"}, {"type": "TextSizeButton", "valueText": "MainMenuPage/textSizeButton/Value"}

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace UiUtils {

class TextSizeButton : public Engine::Component {
    ENGINE_COMPONENT(TextSizeButton)
public:
    Engine::Ref<Engine::Text> valueText;

    static void Describe(Engine::TypeBuilder<TextSizeButton>& type);

    // The size after `percent` in the button's round (100 after 200 or anything
    // outside the steps).
    static int NextPercent(int percent);
    // Every text at `percent` from now on, the choice stored.
    static void Apply(int percent);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowValue();

    Engine::Ref<Engine::Button> _button;
    Engine::SubscriptionId _click{};
};

}  // namespace UiUtils
