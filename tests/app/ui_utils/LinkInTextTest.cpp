/*
 * Taps a text that carries link markup and checks which addresses the host was asked to open. Tap
 * positions follow from the fixed character widths, so each tap opens a known link's identifier,
 * is refused, or hits no link.
 */
#include <gtest/gtest.h>

#include "app/ui_utils/LinkInText.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "support/TestHost.h"

using Engine::Rect;

namespace {

// Fixed metrics at size 10: 5 per character, lines 12 high, the first line's top
// at the rectangle's top (y 300).
class UiUtilsLinkInTextTest : public ::testing::Test {
protected:
    void Make(const std::string& markup) {
        auto& o = host.CreateUiObject(host.CreateCanvas("Canvas"), "Policy", Rect{0, 200, 400, 100});
        auto& text = o.AddComponent<Engine::Text>();
        text.SetFontSize(10);
        text.SetText(markup);
        o.AddComponent<LinkInText>();
    }
    Testing::TestHost host;
};

TEST_F(UiUtilsLinkInTextTest, ATapOnALinkOpensItsIdentifierAndPlainTextOpensNothing) {
    Make("See <link=\"https://example.com/privacy\">our policy</link>.");
    host.Tap({10, 295});  // "See"
    EXPECT_TRUE(host.openedUrls().empty());
    host.Tap({30, 295});  // "our policy" spans x 20..70
    EXPECT_EQ(host.openedUrls(), (std::vector<std::string>{"https://example.com/privacy"}));
    host.Tap({30, 250});  // below the text
    EXPECT_EQ(host.openedUrls().size(), 1u);
}

TEST_F(UiUtilsLinkInTextTest, IdentifiersThatAreNotAbsoluteUrlsAreRefused) {
    // Tags take up no width, so a covers x 0..5, b 10..15 and c 20..25, and the taps at 2, 12 and
    // 22 each hit one link.
    Make("<link=\"--help\">a</link> <link=\"folder/file\">b</link> <link=\"mailto:team@example.com\">c</link>");
    host.Tap({2, 295});
    host.Tap({12, 295});
    EXPECT_TRUE(host.openedUrls().empty());
    EXPECT_TRUE(host.log().Contains("not an absolute URL"));
    host.Tap({22, 295});
    EXPECT_EQ(host.openedUrls(), (std::vector<std::string>{"mailto:team@example.com"}));
    // Refused in turn: empty text, a scheme starting with a dash, nothing after the colon, a
    // scheme starting with a digit, a line break, and a space in the scheme.
    for (const char* bad : {"", "-x:y", "http:", "1http://a", "https://a\nb", "java script:x"})
        EXPECT_FALSE(LinkInText::IsOpenableUrl(bad)) << bad;
    for (const char* good : {"https://example.com/a?b=c", "market://details?id=x", "tel:+123"})
        EXPECT_TRUE(LinkInText::IsOpenableUrl(good)) << good;
}

}  // namespace
