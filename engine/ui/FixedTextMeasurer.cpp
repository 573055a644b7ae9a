/*
 * Measures text by counting UTF-8 code points, without reading the font argument.
 */
#include "engine/ui/FixedTextMeasurer.h"

namespace Engine {

std::size_t FixedTextMeasurer::CountCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts once.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

float FixedTextMeasurer::MeasureWidth(std::string_view utf8Run, float fontSize, const Font*) const {
    return static_cast<float>(CountCodePoints(utf8Run)) * fontSize * _advance;
}

float FixedTextMeasurer::LineHeight(float fontSize, const Font*) const { return fontSize * _lineHeight; }

}  // namespace Engine
