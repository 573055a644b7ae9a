/*
 * Measures text with the same font cache the renderer uses, at a whole pixel size, and scales the
 * result back to the size asked for.
 */
#include "engine/render/TtfTextMeasurer.h"

#include <cmath>
#include <string>

#include <SDL_ttf.h>

#include "engine/render/TtfFontCache.h"

namespace Engine {
namespace {

// Fonts open at whole sizes; a fractional size is measured at the nearest whole
// one and scaled.
int WholeSize(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize))); }

}  // namespace

TtfTextMeasurer::TtfTextMeasurer(std::shared_ptr<TtfFontCache> fonts) : _fonts(std::move(fonts)) {}

float TtfTextMeasurer::MeasureWidth(std::string_view utf8Run, float fontSize, const Font* font) const {
    if (utf8Run.empty() || fontSize <= 0) return 0;
    const int size = WholeSize(fontSize);
    TTF_Font* ttf = _fonts->Get(font, size);
    int width = 0;
    int height = 0;
    // SDL_ttf needs a terminating NUL, which a string_view does not promise.
    const std::string run(utf8Run);
    if (!ttf || TTF_SizeUTF8(ttf, run.c_str(), &width, &height) != 0) return 0;
    // A size of 36.4 is measured at 36, so a width of 180 becomes 180 * 36.4 / 36 = 182.
    return static_cast<float>(width) * fontSize / static_cast<float>(size);
}

float TtfTextMeasurer::LineHeight(float fontSize, const Font* font) const {
    if (fontSize <= 0) return 0;
    const int size = WholeSize(fontSize);
    TTF_Font* ttf = _fonts->Get(font, size);
    // Without a font the size itself serves as height, so lines do not collapse onto each other.
    if (!ttf) return fontSize;
    return static_cast<float>(TTF_FontLineSkip(ttf)) * fontSize / static_cast<float>(size);
}

}  // namespace Engine
