#pragma once
// Fixed metrics for tests and headless runs: every code point (a space too)
// advances fontSize * advancePerEm, and lines are fontSize * lineHeightPerEm
// apart. With the defaults a 10-point "Hello" is 25 wide and a line is 12 high.

#include "engine/ui/TextMeasurer.h"

namespace Engine {

class FixedTextMeasurer final : public TextMeasurer {
public:
    explicit FixedTextMeasurer(float advancePerEm = 0.5f, float lineHeightPerEm = 1.2f)
        : _advance(advancePerEm), _lineHeight(lineHeightPerEm) {}

    float MeasureWidth(std::string_view utf8Run, float fontSize, const Font* font) const override;
    float LineHeight(float fontSize, const Font* font) const override;

    static std::size_t CountCodePoints(std::string_view utf8);

private:
    float _advance;
    float _lineHeight;
};

}  // namespace Engine
