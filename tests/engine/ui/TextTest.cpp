#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/FixedTextMeasurer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::Text;
using Engine::Vector2;

namespace {

// Fixed metrics at font size 10: 5 per character, 12 per line.
class UiTextTest : public ::testing::Test {
protected:
    // Sets the font size to 10, on which the widths and heights expected by the tests depend.
    Text& Make(Rect placement, const std::string& value) {
        GameObject& o = host.CreateUiObject(canvas, "Text", placement);
        Text& t = o.AddComponent<Text>();
        t.SetFontSize(10);
        t.SetText(value);
        return t;
    }
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
};

TEST_F(UiTextTest, WrapsBetweenWordsAndInsideWordsTooLongForALine) {
    Text& t = Make(Rect{0, 0, 50, 100}, "one two three\nfour abcdefghijklmnop");
    std::vector<std::string> lines;
    for (const auto& line : t.layout().lines) lines.push_back(line.text);
    // A width of 50 holds 10 characters. "one two" takes 7 and " three" would make it 13, so it
    // breaks there. The 16-letter word starts on a line of its own and is then cut into 10 + 6.
    EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "four", "abcdefghij", "klmnop"}));
    // Without wrapping only the newline in the text still breaks it.
    t.SetWrapping(false);
    EXPECT_EQ(t.layout().lines.size(), 2u);
    EXPECT_EQ(t.layout().lines[1].text, "four abcdefghijklmnop");
}

TEST_F(UiTextTest, PreferredSizeAtAWidth) {
    Text& t = Make(Rect{0, 0, 10, 10}, "aaaa bbbb cccc");
    EXPECT_EQ(t.GetPreferredValues(0, 0), (Vector2{70, 12})) << "no limit: one line";
    // 45 holds 9 characters, exactly "aaaa bbbb", so a line that fills the width still fits. The
    // 10 x 10 rectangle plays no part; the width passed in decides.
    EXPECT_EQ(t.GetPreferredValues(45, 0), (Vector2{45, 24}));
    EXPECT_EQ(t.GetPreferredValues(20, 0), (Vector2{20, 36}));
    // Empty text has no height either, not that of one blank line.
    EXPECT_EQ(t.GetPreferredValues("", 100, 0), (Vector2{0, 0}));
    // Six letters at 5 each. They take two bytes each in UTF-8, so counting bytes would give 60.
    EXPECT_EQ(t.GetPreferredValues("Привет", 0, 0).x, 30) << "counted in characters, not bytes";
}

TEST_F(UiTextTest, LinksAreParsedAndFoundUnderAPoint) {
    Text& t = Make(Rect{100, 100, 200, 100},
                   "Read <link=\"https://example.com/p\">the policy</link> or <link=mail>write</link>");
    EXPECT_EQ(t.GetParsedText(), "Read the policy or write");
    ASSERT_EQ(t.linkInfo().size(), 2u);
    EXPECT_EQ(t.linkInfo()[0].id, "https://example.com/p");
    EXPECT_EQ(t.linkInfo()[0].text, "the policy");
    EXPECT_EQ(t.linkInfo()[1].id, "mail");
    // Upper-left: the first line's top is the rectangle's top (y 200), 12 high;
    // "Read " is 25 wide, so the link spans x 125..175.
    EXPECT_EQ(t.FindIntersectingLink({130, 195}), 0);
    EXPECT_EQ(t.FindIntersectingLink({110, 195}), -1) << "plain text";
    EXPECT_EQ(t.FindIntersectingLink({130, 150}), -1) << "below the text";
    // "Read the policy or " is 19 characters, so the second link covers characters 19 to 23; 21
    // falls in its middle.
    EXPECT_EQ(t.FindIntersectingLink({100 + 5 * 21, 195}), 1);
    t.SetRichText(false);
    EXPECT_EQ(t.linkInfo().size(), 0u);
}

TEST_F(UiTextTest, AlignmentPlacesLinesInTheRectangle) {
    Text& t = Make(Rect{0, 0, 100, 100}, "abcd");
    t.SetAlignment(Engine::TextAnchor::MiddleCenter);
    const auto& line = t.layout().lines.at(0);
    // Local coordinates are relative to the pivot at the centre.
    EXPECT_EQ(line.x, -10);
    EXPECT_EQ(line.top, 6);
    t.SetAlignment(Engine::TextAnchor::LowerRight);
    // The layout is fetched again because the earlier reference belongs to the one before the
    // change. Right: 50 - 20 = 30; bottom: -50 + 12 = -38.
    EXPECT_EQ(t.layout().lines.at(0).x, 30);
    EXPECT_EQ(t.layout().lines.at(0).top, -38);
}

TEST_F(UiTextTest, AutomaticSizingPicksTheLargestSizeThatFits) {
    Text& t = Make(Rect{0, 0, 100, 30}, "abcdefghij");
    t.SetEnableAutoSizing(true);
    t.SetFontSizeRange(5, 40);
    // 10 characters in 100: up to size 20 (10 per character), 24 high <= 30.
    EXPECT_EQ(t.shownFontSize(), 20);
    t.SetText("abcdefghij abcdefghij");
    // At 12 (6 per character) the two words go on two lines, 28.8 high; at 13 the
    // two lines are 31.2 high.
    EXPECT_EQ(t.shownFontSize(), 12);
    t.SetText("abcdefghijabcdefghij");
    // One word: a size that would cut it in two does not fit; at 10 it fills the line.
    EXPECT_EQ(t.shownFontSize(), 10);
    EXPECT_FALSE(t.layout().BreaksWord());
    t.SetText(std::string(400, 'x'));
    EXPECT_EQ(t.shownFontSize(), 5) << "the smallest size when nothing fits";
    EXPECT_TRUE(t.layout().BreaksWord());
}

TEST_F(UiTextTest, AnElidedTextEndsInAnEllipsisWhereItNoLongerFits) {
    // 10 characters a line, one line.
    Text& t = Make(Rect{0, 0, 50, 12}, "Castle");
    t.SetEllipsis(true);
    EXPECT_EQ(t.layout().ShownText(), "Castle") << "a text that fits is left whole";
    t.SetText("A castle with towers");
    EXPECT_EQ(t.layout().ShownText(), "A castle\u2026");
    EXPECT_EQ(t.GetParsedText(), "A castle with towers");
    t.SetText("\u0417\u0430\u043c\u043e\u043a\u0417\u0430\u043c\u043e\u043a\u0417");
    // Cut between two letters, never inside one.
    EXPECT_EQ(t.layout().ShownText(), "\u0417\u0430\u043c\u043e\u043a\u0417\u0430\u043c\u043e\u2026");
}

TEST_F(UiTextTest, ALayoutFollowsAnotherMeasurer) {
    Text& t = Make(Rect{0, 0, 100, 100}, "abcd");
    // Has a layout built with the old metrics first. The text itself isn't touched after that, so
    // the new size shows that changing the measurer alone is enough.
    EXPECT_EQ(t.layout().size.x, 20);
    Engine::TextMeasurer::SetCurrent(std::make_shared<Engine::FixedTextMeasurer>(1.0f, 1.0f));
    EXPECT_EQ(t.layout().size, (Vector2{40, 10}));
}

}  // namespace
