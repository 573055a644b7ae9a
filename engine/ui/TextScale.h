#pragma once
// The user's text size: every text measured and drawn `factor` times its
// configured size (1 to 2, that is 100 % to 200 %). Layouts take the larger
// sizes from the measurer, so boxes that fit their text grow and wrapped texts
// wrap sooner; the renderer draws glyphs at the same scaled size. Texts that
// size themselves to fit a box (automatic sizing) grow up to what the box holds.
//
//   TextMeasurer::SetCurrent(TextScale::Wrap(std::make_shared<TtfTextMeasurer>(fonts), 1.5f));
//   float pixels = layout.fontSize * TextScale::factor() * scale;    // in the renderer
//   TextScale::Set(2.0f);      // later, from a control: every text is laid out again
//
// At 1 the measurer is the base one itself, so 100 % costs nothing per frame.
// UiRuntime resets it to 1 for every host. Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/ui/TextMeasurer.h"

namespace Engine {

class GameObject;

class TextScale {
public:
    static constexpr float kMinimum = 1.0f;
    static constexpr float kMaximum = 2.0f;
    // The settings key of the user's choice, in whole percent (100..200).
    static constexpr const char* kSettingsKey = "TextScale";

    static float factor() { return _factor; }
    // The factor in whole percent (150 for 1.5).
    static int percent();
    // The measurer that measures what `base` measures at `factor` times the size
    // (clamped to 1..2); the factor is the renderer's from now on. The base is
    // remembered (not owned) for Set.
    static std::shared_ptr<const TextMeasurer> Wrap(std::shared_ptr<const TextMeasurer> base, float factor);
    // Installs the last wrapped base at another factor and marks the layout of every
    // text under `root` (the scene's root) for the next pass, so boxes that fit
    // their text grow or shrink with it. Without a base (nothing wrapped yet, or it
    // was replaced since) the current measurer is wrapped.
    static void Set(float factor, GameObject* root);
    static void Reset() {
        _factor = 1;
        _base.reset();
    }

    // "150", "150%" (percent from 100 to 200) or "1.5" (a factor from 1 to 2);
    // nullopt for anything else.
    static std::optional<float> Parse(std::string_view text);
    // The text scale an X resource string asks for through "Xft.dpi" (96 is 1),
    // clamped to 1..2; nullopt without the resource or for a bad value.
    static std::optional<float> FromXftDpi(std::string_view resources);
    // A desktop's factor (GNOME's text-scaling-factor, Xft.dpi / 96) as a text
    // scale: clamped to 1..2, nullopt when not a finite positive number or 1.
    static std::optional<float> FromDesktopFactor(double factor);

private:
    static inline float _factor = 1;
    static inline std::weak_ptr<const TextMeasurer> _base;
};

}  // namespace Engine
