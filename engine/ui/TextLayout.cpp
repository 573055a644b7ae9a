/*
 * Turns markup into plain text with link spans, and that text into positioned lines, runs and link
 * boxes. ParseRichText strips the tags and records links as byte ranges of the plain text.
 * BuildTextLayout splits that text at line breaks, lets Breaker cut each paragraph into byte
 * ranges no wider than the area where possible, then places the ranges from the top down with y
 * growing upwards. Ranges are half-open and refer to the same string throughout, which lets lines
 * and link spans be compared directly.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/TextMeasurer.h"

namespace Engine {
namespace {

// Only the text is lowered, so the prefix must be given in lower case. `at` must not lie beyond
// the end of the text, or the unsigned subtraction would wrap.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
    }
    return true;
}

// Reads <link=...> at `at`; returns the byte after '>' and the identifier, or 0.
std::size_t ReadLinkOpen(std::string_view markup, std::size_t at, std::string& id) {
    if (!StartsWithNoCase(markup, at, "<link=")) return 0;
    std::size_t i = at + 6;
    if (i >= markup.size()) return 0;
    const char quote = markup[i];
    if (quote == '"' || quote == '\'') {
        const std::size_t close = markup.find(quote, i + 1);
        // A quoted identifier may contain '>', so the tag ends only where '>' directly follows the
        // closing quote. For <link="a"> at 0 the closing quote is at 8 and the result is 10.
        if (close == std::string_view::npos || close + 1 >= markup.size() || markup[close + 1] != '>') return 0;
        id = std::string(markup.substr(i + 1, close - i - 1));
        return close + 2;
    }
    const std::size_t close = markup.find('>', i);
    if (close == std::string_view::npos) return 0;
    id = std::string(markup.substr(i, close - i));
    // A '<' inside an unquoted identifier means that the '>' found belongs to a later tag, so this
    // one is left as plain text.
    if (id.find('<') != std::string::npos) return 0;
    return close + 1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Any other byte, such as a stray continuation byte, counts as one, so a loop that steps by this
// length always moves on.
std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

struct LineRange {
    std::size_t begin;
    std::size_t end;
    bool breaksWord = false;  // the line ends inside a word that did not fit
};

// Holds a view of the text and a reference to the measurer, both of which must outlive it. A
// maximum width of 0 or less means no wrapping.
class Breaker {
public:
    Breaker(std::string_view text, float maxWidth, float fontSize, const Font* font, const TextMeasurer& measurer)
        : _text(text), _max(maxWidth), _size(fontSize), _font(font), _measurer(measurer) {}

    float Width(std::size_t begin, std::size_t end) const {
        return begin >= end ? 0.0f : _measurer.MeasureWidth(_text.substr(begin, end - begin), _size, _font);
    }

    // Breaks one paragraph [begin, end) into lines.
    void Paragraph(std::size_t begin, std::size_t end, std::vector<LineRange>& lines) const {
        // An empty paragraph still yields one empty line, so blank lines keep their height.
        if (begin == end || _max <= 0) {
            lines.push_back({begin, TrimEnd(begin, end)});
            return;
        }
        // The open line is [lineBegin, lineEnd) and is pushed only when the next word does not fit
        // or the paragraph ends. With one unit per character and a maximum of 5, "aa bb cc" keeps
        // "aa bb" (5), finds 8 with the third word, pushes 0 to 5 and starts again at 6.
        std::size_t lineBegin = begin;
        std::size_t lineEnd = begin;  // end of the last word on the line
        float lineWidth = 0;
        bool lineEmpty = true;
        std::size_t i = begin;
        while (i < end) {
            std::size_t spaceBegin = i;
            while (i < end && IsSpace(_text[i])) ++i;
            const std::size_t wordBegin = i;
            while (i < end && !IsSpace(_text[i])) ++i;
            const std::size_t wordEnd = i;
            // lineEnd still marks the end of the last word, so trailing spaces do not count
            // towards the line.
            if (wordBegin == wordEnd) break;  // trailing spaces
            if (lineEmpty) {
                // Leading spaces of a paragraph stay; those after a break do not.
                const std::size_t from = (lineBegin == begin) ? spaceBegin : wordBegin;
                const float width = Width(from, wordEnd);
                if (width <= _max) {
                    lineBegin = from;
                    lineEnd = wordEnd;
                    lineWidth = width;
                    lineEmpty = false;
                    continue;
                }
                // A word wider than the line is broken between characters.
                std::size_t at = from;
                while (at < wordEnd) {
                    std::size_t cut = at;
                    float width2 = 0;
                    while (cut < wordEnd) {
                        const std::size_t next =
                            std::min(wordEnd, cut + CodePointLength(static_cast<unsigned char>(_text[cut])));
                        const float w = Width(at, next);
                        // The test on cut lets a line take at least one character even if that
                        // alone is too wide; without it the loop would never advance. With
                        // characters 4 wide and a maximum of 10, "abcde" becomes "ab", "cd" and
                        // "e".
                        if (w > _max && cut > at) break;
                        cut = next;
                        width2 = w;
                    }
                    // The rest of the word is not pushed but becomes the open line, so that
                    // following words can still join it.
                    if (cut >= wordEnd) {
                        lineBegin = at;
                        lineEnd = wordEnd;
                        lineWidth = width2;
                        lineEmpty = false;
                        break;
                    }
                    lines.push_back({at, cut, true});
                    at = cut;
                }
                continue;
            }
            // Measures the line as one piece from its start, which includes the spaces between its
            // words.
            const float withWord = Width(lineBegin, wordEnd);
            if (withWord <= _max) {
                lineEnd = wordEnd;
                lineWidth = withWord;
                continue;
            }
            lines.push_back({lineBegin, lineEnd});
            lineEmpty = true;
            lineBegin = wordBegin;
            lineEnd = wordBegin;
            lineWidth = 0;
            // The word now meets an empty line, where it is either placed or cut between
            // characters, so it is not sent back a second time.
            i = wordBegin;  // lay the word out again on the new line
        }
        (void)lineWidth;
        if (!lineEmpty)
            lines.push_back({lineBegin, lineEnd});
        else if (lines.empty() || lines.back().end < begin)
            lines.push_back({begin, begin});
    }

private:
    std::size_t TrimEnd(std::size_t begin, std::size_t end) const {
        while (end > begin && IsSpace(_text[end - 1])) --end;
        return end;
    }

    std::string_view _text;
    float _max;
    float _size;
    const Font* _font;
    const TextMeasurer& _measurer;
};

}  // namespace

// "Read <link=a>this</link>!" gives the text "Read this!" and one span from 5 to 9 for link 0.
// Without rich text the markup is copied as it stands and there are no links.
ParsedText ParseRichText(std::string_view markup, bool richText) {
    ParsedText parsed;
    if (!richText) {
        parsed.text = std::string(markup);
        return parsed;
    }
    parsed.text.reserve(markup.size());
    int openLink = -1;
    std::size_t openAt = 0;
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            std::string id;
            if (const std::size_t after = ReadLinkOpen(markup, i, id); after != 0) {
                // Links do not nest: a new opening tag ends the open link here, so spans never
                // overlap and stay in the order of the text.
                if (openLink >= 0) parsed.linkSpans.push_back({openAt, parsed.text.size(), openLink});
                openLink = static_cast<int>(parsed.links.size());
                parsed.links.push_back({std::move(id), {}});
                openAt = parsed.text.size();
                i = after;
                continue;
            }
            // A closing tag is removed even when no link is open. A '<' that starts neither tag
            // falls through and is shown as text.
            if (StartsWithNoCase(markup, i, "</link>")) {
                if (openLink >= 0) {
                    parsed.linkSpans.push_back({openAt, parsed.text.size(), openLink});
                    openLink = -1;
                }
                i += 7;
                continue;
            }
        }
        parsed.text.push_back(markup[i]);
        ++i;
    }
    // A link that was never closed runs to the end of the text.
    if (openLink >= 0) parsed.linkSpans.push_back({openAt, parsed.text.size(), openLink});
    for (const auto& span : parsed.linkSpans)
        parsed.links[static_cast<std::size_t>(span.link)].text += parsed.text.substr(span.begin, span.end - span.begin);
    return parsed;
}

TextLayout BuildTextLayout(const ParsedText& parsed, const TextLayoutSettings& settings, const TextMeasurer& measurer) {
    TextLayout layout;
    layout.fontSize = settings.fontSize;
    layout.lineHeight = measurer.LineHeight(settings.fontSize, settings.font);
    layout.links = parsed.links;
    const std::string& text = parsed.text;
    // An empty text has a line height but no lines, so its size keeps its default value.
    if (text.empty()) return layout;

    const float maxWidth = settings.wrapping ? settings.area.width : 0.0f;
    Breaker breaker(text, maxWidth, settings.fontSize, settings.font, measurer);
    std::vector<LineRange> ranges;
    std::size_t paragraph = 0;
    while (true) {
        const std::size_t newline = text.find('\n', paragraph);
        std::size_t end = newline == std::string::npos ? text.size() : newline;
        // Drops the '\r' of a Windows line break, which would otherwise be measured and drawn as
        // part of the line.
        if (end > paragraph && text[end - 1] == '\r') --end;
        breaker.Paragraph(paragraph, end, ranges);
        // Tested after the paragraph is laid out, so a text that ends in a line break gets a last
        // empty line: "a\n" has two.
        if (newline == std::string::npos) break;
        paragraph = newline + 1;
    }

    const float lineHeight = layout.lineHeight;
    const float blockHeight = lineHeight * static_cast<float>(ranges.size());
    const Rect& area = settings.area;
    const float hFrac = HorizontalFraction(settings.alignment);
    const float vFrac = VerticalFraction(settings.alignment);
    // Top edge of the first line. In an area 100 high with its bottom at 0, a block of 40 starts
    // at 100 for the upper anchors, 70 for the middle and 40 for the lower. A block taller than
    // the area makes the difference negative, so upper text overflows below and lower text above.
    float top = area.yMin() + blockHeight + (area.height - blockHeight) * vFrac;
    float widest = 0;
    layout.lines.reserve(ranges.size());
    for (const LineRange& range : ranges) {
        TextLine line;
        line.text = text.substr(range.begin, range.end - range.begin);
        line.width = breaker.Width(range.begin, range.end);
        line.height = lineHeight;
        line.breaksWord = range.breaksWord;
        line.top = top;
        line.baseline = top - lineHeight * 0.8f;
        line.x = area.xMin() + (area.width - line.width) * hFrac;
        widest = std::max(widest, line.width);
        // Runs: the line cut at the edges of links.
        std::size_t at = range.begin;
        float x = line.x;
        while (at < range.end) {
            int link = -1;
            std::size_t runEnd = range.end;
            // Finds the link that covers `at` and the nearest span edge behind it. For "Read
            // this!" with a link from 5 to 9 the runs are 0 to 5, 5 to 9 and 9 to 10. Either
            // branch leaves runEnd beyond `at`, so the loop ends.
            for (const auto& span : parsed.linkSpans) {
                if (span.begin <= at && at < span.end) {
                    link = span.link;
                    runEnd = std::min(runEnd, span.end);
                } else if (span.begin > at) {
                    runEnd = std::min(runEnd, span.begin);
                }
            }
            TextRun run;
            run.text = text.substr(at, runEnd - at);
            run.x = x;
            run.width = breaker.Width(at, runEnd);
            run.link = link;
            // A link that wraps gets one box on each line it touches, all with the same index.
            if (link >= 0) layout.linkBoxes.push_back({link, Rect{x, top - lineHeight, run.width, lineHeight}});
            x += run.width;
            line.runs.push_back(std::move(run));
            at = runEnd;
        }
        layout.lines.push_back(std::move(line));
        top -= lineHeight;
    }
    // The size is that of the text itself and may exceed the area, which is how callers learn that
    // it does not fit.
    layout.size = {widest, blockHeight};
    return layout;
}

bool TextLayout::BreaksWord() const {
    return std::any_of(lines.begin(), lines.end(), [](const TextLine& line) { return line.breaksWord; });
}

// The point must be in the coordinates of the area given to BuildTextLayout, since the boxes were
// placed there.
int TextLayout::LinkAt(Vector2 local) const {
    for (const auto& box : linkBoxes)
        if (box.rect.Contains(local)) return box.link;
    return -1;
}

// Breaks made by wrapping show up as '\n' too, in place of the spaces dropped there, so the result
// can differ from the parsed text.
std::string TextLayout::ShownText() const {
    std::string shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) shown += '\n';
        shown += lines[i].text;
    }
    return shown;
}

}  // namespace Engine
