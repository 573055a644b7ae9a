#pragma once
// Text sizes from the TrueType fonts the renderer draws with, so that a text's
// preferred height and line breaks match what appears on screen. Sizes are in
// canvas units: a font size of 36 is a font 36 units high.
//
//   auto fonts = std::make_shared<Engine::TtfFontCache>();
//   Engine::TextMeasurer::SetCurrent(std::make_shared<Engine::TtfTextMeasurer>(fonts));

#include <memory>

#include "engine/ui/TextMeasurer.h"

namespace Engine {

class TtfFontCache;

class TtfTextMeasurer final : public TextMeasurer {
public:
    explicit TtfTextMeasurer(std::shared_ptr<TtfFontCache> fonts);

    float MeasureWidth(std::string_view utf8Run, float fontSize, const Font* font) const override;
    float LineHeight(float fontSize, const Font* font) const override;

private:
    std::shared_ptr<TtfFontCache> _fonts;
};

}  // namespace Engine
