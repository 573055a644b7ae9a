/*
 * Turns a string and its settings into laid-out lines for drawing, preferred sizes for layout and
 * link hits for the pointer. The string is parsed once, and BuildTextLayout then arranges the
 * parsed text at a size and in an area, often several times while a fitting size is searched. The
 * parsed text, the layout and the preferred sizes sit in mutable caches that const getters fill on
 * demand. Setters drop them together through Changed(), so a new setting that affects the look
 * must go that way too.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/TypeBuilder.h"
#include "engine/core/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextScale.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Text)

void Text::Describe(TypeBuilder<Text>& type) {
    // The fields are bound to the members and not to the setters, so the swap in SetFontSizeRange
    // is not applied here; layout() copes with a minimum above the maximum itself.
    type.Base<Graphic>();
    type.Field("text", &Text::_text);
    type.Field("fontSize", &Text::_fontSize);
    type.Field("alignment", &Text::_alignment);
    type.Field("wrapping", &Text::_wrapping);
    type.Field("richText", &Text::_richText);
    type.Field("enableAutoSizing", &Text::_enableAutoSizing);
    type.Field("fontSizeMin", &Text::_fontSizeMin);
    type.Field("fontSizeMax", &Text::_fontSizeMax);
    type.Field("font", &Text::_font);
    type.Field("ellipsis", &Text::_ellipsis);
}

Text::Text() = default;

// Drops every cache, even where a setting such as the alignment leaves the parsed text as it was.
// The setters return early on an equal value, which spares a repeated assignment the new parse and
// layout pass.
void Text::Changed() {
    _parsedValid = false;
    _layout.valid = false;
    _preferredValid = false;
    _heightValid = false;
    SetLayoutDirty();
}

void Text::SetText(std::string value) {
    if (value == _text) return;
    _text = std::move(value);
    Changed();
}

void Text::SetFontSize(float value) {
    if (value == _fontSize) return;
    _fontSize = value;
    Changed();
}

void Text::SetAlignment(TextAnchor value) {
    if (value == _alignment) return;
    _alignment = value;
    Changed();
}

void Text::SetWrapping(bool value) {
    if (value == _wrapping) return;
    _wrapping = value;
    Changed();
}

void Text::SetRichText(bool value) {
    if (value == _richText) return;
    _richText = value;
    Changed();
}

void Text::SetEnableAutoSizing(bool value) {
    if (value == _enableAutoSizing) return;
    _enableAutoSizing = value;
    Changed();
}

void Text::SetEllipsis(bool value) {
    if (value == _ellipsis) return;
    _ellipsis = value;
    Changed();
}

void Text::SetFontSizeRange(float minimum, float maximum) {
    if (minimum > maximum) std::swap(minimum, maximum);
    if (minimum == _fontSizeMin && maximum == _fontSizeMax) return;
    _fontSizeMin = minimum;
    _fontSizeMax = maximum;
    Changed();
}

void Text::SetFont(FontPtr font) {
    if (font == _font) return;
    _font = std::move(font);
    Changed();
}

const ParsedText& Text::Parsed() const {
    if (!_parsedValid) {
        _parsed = ParseRichText(_text, _richText);
        _parsedValid = true;
    }
    return _parsed;
}

std::string Text::GetParsedText() const { return Parsed().text; }

// The reference leads into the parse cache: the first parse after a change replaces what it shows,
// so callers should not keep it across a setter.
const std::vector<TextLinkInfo>& Text::linkInfo() const { return Parsed().links; }

float Text::MeasureFontSize() const { return _enableAutoSizing ? _fontSizeMax : _fontSize; }

// The font is passed as a plain pointer that _font keeps alive, so the settings must not outlive
// this text's hold on the font.
TextLayoutSettings Text::SettingsFor(float fontSize, Rect area) const {
    TextLayoutSettings settings;
    settings.fontSize = fontSize;
    settings.font = _font.get();
    settings.richText = _richText;
    settings.wrapping = _wrapping;
    settings.alignment = _alignment;
    settings.area = area;
    return settings;
}

// The area has the given width and no height, as the height does not limit the lines. The result
// is the size of the block of lines, whatever the alignment.
Vector2 Text::GetPreferredValues(float width, float) const {
    const TextLayout layout =
        BuildTextLayout(Parsed(), SettingsFor(MeasureFontSize(), Rect{0, 0, width, 0}), TextMeasurer::Current());
    return layout.size;
}

// Parses into a local value, so measuring another text leaves the caches of the current one alone.
Vector2 Text::GetPreferredValues(std::string_view text, float width, float) const {
    const ParsedText parsed = ParseRichText(text, _richText);
    const TextLayout layout =
        BuildTextLayout(parsed, SettingsFor(MeasureFontSize(), Rect{0, 0, width, 0}), TextMeasurer::Current());
    return layout.size;
}

const TextLayout& Text::layout() const {
    const RectTransform* rt = rectTransform();
    const Rect area = rt ? rt->rect() : Rect{};
    const std::uint64_t measurerVersion = TextMeasurer::version();
    // The layout depends on the rectangle and the measurer as well as on the settings, and neither
    // of them calls Changed(), so both are compared here on each call.
    if (_layout.valid && _layout.area == area && _layout.measurer == measurerVersion) return _layout.layout;
    const TextMeasurer& measurer = TextMeasurer::Current();
    float size = _fontSize;
    if (_enableAutoSizing) {
        // The largest whole size that fits; the smallest allowed when none does.
        // At a larger text scale the sizes are measured larger; the least size a
        // box holds is still the one it held at 100 %.
        int low = static_cast<int>(std::ceil(_fontSizeMin / TextScale::factor()));
        // When no whole size lies between the bounds, the range shrinks to its low end: 18.2 to
        // 18.7 at scale 1 gives low 19 and high 18, so 19 is used.
        int high = static_cast<int>(std::floor(_fontSizeMax));
        if (high < low) high = low;
        int best = low;
        auto fits = [&](int candidate) {
            const TextLayout trial =
                BuildTextLayout(Parsed(), SettingsFor(static_cast<float>(candidate), area), measurer);
            const float eps = 0.001f;
            if (trial.size.y > area.height + eps) return false;
            if (trial.size.x > area.width + eps) return false;
            // A size at which a word is cut in two does not fit either.
            return !trial.BreaksWord();
        };
        // Binary search over whole sizes, which relies on a smaller size fitting wherever a larger
        // one does. With 18 to 72 it tries 45 first, then 59 if that fits or 31 if not. best
        // starts at the lowest size, which is therefore used when nothing fits.
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            if (fits(mid)) {
                best = mid;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    _layout.layout = BuildTextLayout(Parsed(), SettingsFor(size, area), measurer);
    // Automatic sizing has already searched for a size, so only a fixed font size is reduced here,
    // and only when the text scale has enlarged it.
    if (!_enableAutoSizing && TextScale::factor() > 1 && !Fits(_layout.layout, area))
        _layout.layout = LargestThatFits(area, measurer);
    if (_ellipsis && !Fits(_layout.layout, area)) _layout.layout = Elided(SettingsFor(size, area), measurer);
    _layout.area = area;
    _layout.measurer = measurerVersion;
    _layout.valid = true;
    return _layout.layout;
}

TextLayout Text::LargestThatFits(Rect area, const TextMeasurer& measurer) const {
    // A box that does not grow with its text: the text is drawn at the largest
    // scale, in whole percent down to its 100 % size, at which it fits; at 100 %
    // when even that does not fit (as it would be drawn without a text scale).
    const int most = TextScale::percent();
    auto at = [&](int percent) {
        // The measurer enlarges sizes by the text scale, so the size is divided by it in advance.
        // With font size 36 and a scale of 150 %, percent 100 passes 24, which is measured as 36.
        const float size = _fontSize * static_cast<float>(percent) / static_cast<float>(most);
        return BuildTextLayout(Parsed(), SettingsFor(size, area), measurer);
    };
    int low = 100;
    // The full scale is left out because layout() has just found that it does not fit.
    int high = most - 1;
    int best = 100;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (Fits(at(mid), area)) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return at(best);
}

bool Text::Fits(const TextLayout& layout, Rect area) {
    // The small margin keeps a rounding error from rejecting a text that fills its box exactly.
    const float eps = 0.001f;
    return layout.size.y <= area.height + eps && layout.size.x <= area.width + eps && !layout.BreaksWord();
}

TextLayout Text::Elided(const TextLayoutSettings& settings, const TextMeasurer& measurer) const {
    // The longest start of the text, cut between characters, that fits with "…"
    // after it (links are not kept in an elided text).
    const std::string& full = Parsed().text;
    std::vector<std::size_t> cuts;  // byte offsets of character boundaries
    // Steps by whole UTF-8 sequences, so that a cut cannot split a character and leave invalid
    // bytes before the "…".
    for (std::size_t i = 0; i < full.size(); i += Utf8::SequenceLength(full, i)) cuts.push_back(i);
    auto attempt = [&](std::size_t count) {
        // cuts[count] is the offset where character number count starts, so the attempt keeps
        // exactly count characters, less the spaces and line breaks at its end.
        std::string_view start(full.data(), cuts[count]);
        while (!start.empty() && (start.back() == ' ' || start.back() == '\n')) start.remove_suffix(1);
        ParsedText parsed;
        parsed.text = std::string(start) + "\u2026";
        return BuildTextLayout(parsed, settings, measurer);
    };
    std::size_t low = 0;
    std::size_t high = cuts.size() - 1;  // the whole text did not fit
    while (low < high) {
        // Rounds up, because low = mid must make progress: with low 0 and high 1, rounding down
        // would give mid 0 for ever. Keeping no characters is never tested; it is the fallback, a
        // lone "…".
        const std::size_t mid = (low + high + 1) / 2;
        if (Fits(attempt(mid), settings.area)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return attempt(low);
}

int Text::FindIntersectingLink(Vector2 screenPosition, const Camera*) const {
    const RectTransform* rt = rectTransform();
    // A text without links is answered from the parse alone, without building a layout.
    if (!rt || Parsed().links.empty()) return -1;
    return layout().LinkAt(rt->WorldToLocal(screenPosition));
}

float Text::preferredWidth() const {
    const std::uint64_t version = TextMeasurer::version();
    if (!_preferredValid || _preferredMeasurer != version) {
        // Width 0 turns wrapping off, so this is the width of the widest paragraph set on one
        // line.
        _preferredWidth = GetPreferredValues(0, 0).x;
        _preferredMeasurer = version;
        _preferredValid = true;
    }
    return _preferredWidth;
}

// With wrapping the height depends on the rectangle's width, so the width it was measured at is
// stored beside it and a different width measures again.
float Text::preferredHeight() const {
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0;
    const std::uint64_t version = TextMeasurer::version();
    if (!_preferredValid || _preferredMeasurer != version || !_heightValid || _heightAtWidth != width) {
        _preferredHeight = GetPreferredValues(width, 0).y;
        _heightAtWidth = width;
        _heightValid = true;
        if (!_preferredValid || _preferredMeasurer != version) {
            _preferredWidth = GetPreferredValues(0, 0).x;
            _preferredMeasurer = version;
            _preferredValid = true;
        }
    }
    return _preferredHeight;
}

}  // namespace Engine
