#pragma once
// The user's text size: every text measured and drawn `factor` times its
// configured size (1 to 2, that is 100 % to 200 %). Layouts take the larger
// sizes from the measurer, so boxes that fit their text grow and wrapped texts
// wrap sooner; the renderer draws glyphs at the same scaled size. Texts that
// size themselves to fit a box (automatic sizing) grow up to what the box holds.
//
//   TextMeasurer::SetCurrent(TextScale::Wrap(std::make_shared<TtfTextMeasurer>(fonts), 1.5f));
//   float pixels = layout.fontSize * TextScale::factor() * scale;    // in the renderer
//
// UiRuntime resets it to 1 for every host. Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/ui/TextMeasurer.h"

namespace Engine {

class TextScale {
public:
    static constexpr float kMinimum = 1.0f;
    static constexpr float kMaximum = 2.0f;

    static float factor() { return _factor; }
    // The measurer that measures what `base` measures at `factor` times the size
    // (clamped to 1..2); the factor is the renderer's from now on.
    static std::shared_ptr<const TextMeasurer> Wrap(std::shared_ptr<const TextMeasurer> base, float factor);
    static void Reset() { _factor = 1; }

    // "150" or "150%" as a factor (1.5); nullopt outside 100..200 or not a number.
    static std::optional<float> ParsePercent(std::string_view text);

private:
    static inline float _factor = 1;
};

}  // namespace Engine
