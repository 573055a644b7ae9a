/*
 * Computes text widths and line heights from the font size alone; the font argument is ignored, so
 * results do not depend on it.
 */
#include "engine/ui/FixedTextMeasurer.h"

#include "engine/core/Utf8.h"

namespace Engine {

std::size_t FixedTextMeasurer::CountCodePoints(std::string_view utf8) { return Utf8::CountCodePoints(utf8); }

float FixedTextMeasurer::MeasureWidth(std::string_view utf8Run, float fontSize, const Font*) const {
    return static_cast<float>(CountCodePoints(utf8Run)) * fontSize * _advance;
}

float FixedTextMeasurer::LineHeight(float fontSize, const Font*) const { return fontSize * _lineHeight; }

}  // namespace Engine
