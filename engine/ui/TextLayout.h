#pragma once
// A text broken into lines and placed in a rectangle: what Text hands to the
// renderer and what link hit-tests use. Coordinates are local to the text's
// rectangle (relative to its pivot, y up, like RectTransform::rect()).
//
// Rich text: <link="id">shown words</link> (also <link=id> and <link='id'>) marks a
// link; the markup is not shown. Other tags are shown as written. A link left
// open runs to the end of the text.
//
// Renderer: for each line, for each run, draw run.text at (run.x, line.baseline)
// with fontSize (runs of a link may be drawn in another colour); lines and runs
// never contain line breaks.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class Font;
class TextMeasurer;

struct TextLinkInfo {
    std::string id;    // the identifier written in the markup
    std::string text;  // the words shown for it
};

struct TextRun {
    std::string text;
    float x = 0;  // left edge
    float width = 0;
    int link = -1;  // index into links, or -1
};

struct TextLine {
    std::string text;  // the whole line as shown
    float x = 0;       // left edge after alignment
    float top = 0;     // top edge
    float baseline = 0;
    float width = 0;
    float height = 0;
    // The line ends inside a word that is wider than the line and was cut
    // between two characters.
    bool breaksWord = false;
    std::vector<TextRun> runs;
};

struct TextLinkBox {
    int link = -1;
    Rect rect;
};

struct TextLayout {
    float fontSize = 0;
    float lineHeight = 0;
    Vector2 size;  // width of the widest line, height of all lines
    std::vector<TextLine> lines;
    std::vector<TextLinkInfo> links;
    std::vector<TextLinkBox> linkBoxes;

    // Some word is cut between two lines.
    bool BreaksWord() const;
    // The link whose words lie under a local point, or -1.
    int LinkAt(Vector2 local) const;
    // The text as shown: lines joined with '\n'.
    std::string ShownText() const;
};

struct TextLayoutSettings {
    float fontSize = 14;
    const Font* font = nullptr;
    bool richText = true;
    bool wrapping = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // The rectangle to place the text in (local, relative to the pivot); a width of
    // 0 or less means no width limit.
    Rect area;
};

// Splits markup into shown text and links: what Text::GetParsedText returns.
struct ParsedText {
    struct Span {
        std::size_t begin;  // byte offsets into text
        std::size_t end;
        int link;
    };
    std::string text;
    std::vector<Span> linkSpans;
    std::vector<TextLinkInfo> links;
};
ParsedText ParseRichText(std::string_view markup, bool richText);

TextLayout BuildTextLayout(const ParsedText& parsed, const TextLayoutSettings& settings, const TextMeasurer& measurer);

}  // namespace Engine
