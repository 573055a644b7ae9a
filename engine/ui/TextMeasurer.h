#pragma once
// How big text is. The engine lays text out itself (it breaks lines between words,
// and inside a word only when the word alone is wider than the line); it asks the
// measurer only for the advance width of a run of UTF-8 text on one line and for
// the line height, both at a font size. A TrueType measurer (SDL_ttf:
// TTF_SizeUTF8 on the font opened at that size, TTF_FontLineSkip) implements it
// in the front end; FixedTextMeasurer gives fixed metrics for tests.
//
//   Engine::TextMeasurer::SetCurrent(std::make_shared<TtfMeasurer>(...));
//
// The current measurer is process-wide; UiRuntime installs a FixedTextMeasurer
// for every new host. Changing it makes every text lay itself out again.
// Runs never contain a line break; a run's width may be measured in pieces and
// summed (kerning across a space is ignored).

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine {

class Font;

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    virtual float MeasureWidth(std::string_view utf8Run, float fontSize, const Font* font) const = 0;
    virtual float LineHeight(float fontSize, const Font* font) const = 0;

    static const TextMeasurer& Current();
    static std::shared_ptr<const TextMeasurer> CurrentShared();
    static void SetCurrent(std::shared_ptr<const TextMeasurer> measurer);
    // Grows with every SetCurrent; text layouts compare it.
    static std::uint64_t version();
};

}  // namespace Engine
