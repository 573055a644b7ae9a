#pragma once
// A text drawn in its object's rectangle: a string with optional rich-text links
// (<link="id">…</link>), a font size, an alignment, word wrapping and automatic
// font sizing. All sizes come from TextMeasurer::Current().
//
//   text.SetText("Read the <link=\"https://example.com/privacy\">privacy policy</link>.");
//   Vector2 size = text.GetPreferredValues(rt.rect().width, 0);   // height at that width
//   int link = text.FindIntersectingLink(pointerPosition, eventCamera);
//   if (link >= 0) OpenURL(text.linkInfo()[link].id);
//
// With enableAutoSizing, the shown font size is the largest whole size between
// fontSizeMin and fontSizeMax at which the text fits the rectangle with no word cut
// when none fits); fontSize is then ignored for drawing. Preferred sizes are
// measured at fontSize (at fontSizeMax with automatic sizing).
//
// At a text scale above 1 (TextScale) a text that does not fit its rectangle at the
// scaled size is drawn at the largest size that does, down to its 100 % size.
//
// With ellipsis, a text that still does not fit is cut between two characters and
// ends in "…" (GetParsedText keeps the whole text).
//
// layout() is the text as the renderer draws it (lines, runs, link boxes), cached
// until the text, a setting, the rectangle's size or the measurer changes.
// GetParsedText() is the text as shown, without markup: what the script driver
// compares.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace Engine {

class Camera;

class Text : public Graphic {
    ENGINE_COMPONENT(Text)

public:
    Text();

    const std::string& text() const { return _text; }
    void SetText(std::string value);
    float fontSize() const { return _fontSize; }
    void SetFontSize(float value);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor value);
    bool wrapping() const { return _wrapping; }
    void SetWrapping(bool value);
    bool richText() const { return _richText; }
    void SetRichText(bool value);
    bool enableAutoSizing() const { return _enableAutoSizing; }
    void SetEnableAutoSizing(bool value);
    float fontSizeMin() const { return _fontSizeMin; }
    float fontSizeMax() const { return _fontSizeMax; }
    void SetFontSizeRange(float minimum, float maximum);
    // A text that does not fit even at its shown size is cut and ends in "…".
    bool ellipsis() const { return _ellipsis; }
    void SetEllipsis(bool value);
    const FontPtr& font() const { return _font; }
    void SetFont(FontPtr font);

    // The text as shown (markup removed) and its links, in order of appearance.
    std::string GetParsedText() const;
    const std::vector<TextLinkInfo>& linkInfo() const;

    // The size the current (or a given) text needs when laid out at a width (0 or
    // less: unlimited, no wrapping). The height constraint is accepted for
    // familiarity and not used: the preferred height is the height of all lines.
    Vector2 GetPreferredValues(float width, float height) const;
    Vector2 GetPreferredValues(std::string_view text, float width, float height) const;

    // The index of the link under a screen point (canvas units), or -1. Canvases
    // are drawn in screen space, so the camera does not change the answer.
    int FindIntersectingLink(Vector2 screenPosition, const Camera* camera = nullptr) const;

    // Laid out in the current rectangle.
    const TextLayout& layout() const;
    float shownFontSize() const { return layout().fontSize; }

    float preferredWidth() const override;
    float preferredHeight() const override;

    static void Describe(TypeBuilder<Text>& type);

private:
    const ParsedText& Parsed() const;
    float MeasureFontSize() const;
    static bool Fits(const TextLayout& layout, Rect area);
    TextLayout Elided(const TextLayoutSettings& settings, const TextMeasurer& measurer) const;
    TextLayout LargestThatFits(Rect area, const TextMeasurer& measurer) const;
    TextLayoutSettings SettingsFor(float fontSize, Rect area) const;
    void Changed();

    std::string _text;
    float _fontSize = 36;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrapping = true;
    bool _richText = true;
    bool _enableAutoSizing = false;
    bool _ellipsis = false;
    float _fontSizeMin = 18;
    float _fontSizeMax = 72;
    FontPtr _font;

    struct LayoutCache {
        bool valid = false;
        Rect area;
        std::uint64_t measurer = 0;
        TextLayout layout;
    };
    mutable bool _parsedValid = false;
    mutable ParsedText _parsed;
    mutable LayoutCache _layout;
    mutable bool _preferredValid = false;
    mutable float _preferredWidth = 0;
    mutable std::uint64_t _preferredMeasurer = 0;
    mutable bool _heightValid = false;
    mutable float _heightAtWidth = 0;
    mutable float _preferredHeight = 0;
};

}  // namespace Engine
