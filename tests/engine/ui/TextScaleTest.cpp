/*
 * Checks how a text scale is read from settings and desktop values, and how it then reaches texts
 * already on a page. The scale works through the current text measurer, which is shared by all
 * texts: wrapping a base measurer multiplies what it measures, and layouts asked for afterwards
 * follow. Reading yields a factor from 1 to 2 or no value, while applying clamps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/FixedTextMeasurer.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextScale.h"
#include "support/TestHost.h"

namespace {

using Engine::TextScale;

// The number's range decides how it is read: 100 to 200 as percents, 1 to 2 as a factor. A percent
// sign rules out the second reading, so "1.5" passes and "1.5%" does not. Values out of range are
// refused here, not clamped.
TEST(TextScaleTest, PercentsFrom100To200OrFactorsFrom1To2AreTheOnlyScales) {
    const std::pair<std::string, std::optional<float>> cases[] = {
        {"100", 1.0f},         {"150", 1.5f},         {"200%", 2.0f},
        {"150 %", 1.5f},       {"1.5", 1.5f},         {"1", 1.0f},
        {"2", 2.0f},           {"125.5", 1.255f},     {"99", std::nullopt},
        {"201", std::nullopt}, {"0.9", std::nullopt}, {"2.5", std::nullopt},
        {"", std::nullopt},    {"%", std::nullopt},   {"1.5%", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"150x", std::nullopt},
        {"-150", std::nullopt}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(TextScale::Parse(text), expected) << text;
}

// The dpi is divided by 96: 144 gives 1.5, and 288 gives 3, which is cut to 2. Results of 1 or
// less give no value, so the caller can tell that the desktop asks for nothing. When the key is
// repeated the last entry counts: 120 followed by 96 gives none, though 120 alone would be 1.25.
TEST(TextScaleTest, TheDesktopsFactorsAreClampedAndOneIsNothing) {
    const std::pair<std::string, std::optional<float>> dpi[] = {
        {"Xft.dpi:\t144\n", 1.5f},
        {"Xcursor.size:\t24\nXft.dpi:\t192\nXft.antialias:\t1\n", 2.0f},
        {"Xft.dpi: 96", std::nullopt},
        {"Xft.dpi:\t288", 2.0f},
        {"Xft.dpi:\t72", std::nullopt},
        {"Xft.dpi:\tlarge", std::nullopt},
        {"Xft.dpi:\t120\nXft.dpi:\t96\n", std::nullopt},
        {"Xft.dpis:\t144", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [text, expected] : dpi) EXPECT_EQ(TextScale::FromXftDpi(text), expected) << text;
    EXPECT_EQ(TextScale::FromDesktopFactor(1.25), 1.25f);
    EXPECT_EQ(TextScale::FromDesktopFactor(3.0), 2.0f);
    EXPECT_EQ(TextScale::FromDesktopFactor(0.8), std::nullopt);
    EXPECT_EQ(TextScale::FromDesktopFactor(1.0), std::nullopt);
    // NaN fails every ordered comparison, so it needs a check that does not let it slip through a
    // clamp.
    EXPECT_EQ(TextScale::FromDesktopFactor(std::nan("")), std::nullopt);
}

TEST(TextScaleTest, TextsAreMeasuredAtTheScaleAndLaidOutAgain) {
    Testing::TestHost host;
    Engine::GameObject& canvas = host.CreateCanvas("Canvas");
    Engine::Text& text = host.CreateUiObject(canvas, "Text", Engine::Rect{0, 0, 100, 100}).AddComponent<Engine::Text>();
    text.SetFontSize(10);
    text.SetText("aaaa bbbb");
    // Taken before the measurer is replaced: nine characters of 5 make 45 by 12, which must become
    // 90 by 24.
    const Engine::Vector2 at100 = text.GetPreferredValues(0, 0);
    const auto base = std::make_shared<Engine::FixedTextMeasurer>();
    Engine::TextMeasurer::SetCurrent(TextScale::Wrap(base, 2.0f));
    EXPECT_EQ(TextScale::factor(), 2.0f);
    EXPECT_EQ(text.GetPreferredValues(0, 0), (Engine::Vector2{at100.x * 2, at100.y * 2}));
    EXPECT_EQ(text.layout().lines.size(), 1u) << "90 wide: still one line in 100";
    text.SetText("aaaa bbbb cccc");
    EXPECT_EQ(text.layout().lines.size(), 2u) << "140 wide at 200 %: it wraps";
    // Out of range: clamped; 1 gives the base measurer back.
    Engine::TextMeasurer::SetCurrent(TextScale::Wrap(base, 9.0f));
    EXPECT_EQ(TextScale::factor(), TextScale::kMaximum);
    // Wrap itself records the factor: no SetCurrent follows, yet factor() drops to 1.
    EXPECT_EQ(TextScale::Wrap(base, 0.5f), base);
    EXPECT_EQ(TextScale::factor(), 1.0f);
}

}  // namespace

namespace {

// With four characters of 5 the text is 20 wide, so the boxes are 60 and 30. Doubled to 40 it fits
// the roomy box, but in the tight one it has to shrink to about 30.
TEST(TextScaleTest, SetChangesTheScaleOfRunningPagesAndABoxThatDoesNotGrowGetsTheLargestSizeItHolds) {
    Testing::TestHost host;
    Engine::GameObject& canvas = host.CreateCanvas("Canvas");
    auto makeText = [&](const char* name, float width) -> Engine::Text& {
        Engine::Text& text =
            host.CreateUiObject(canvas, name, Engine::Rect{0, 0, width, 100}).AddComponent<Engine::Text>();
        text.SetFontSize(10);
        text.SetWrapping(false);
        text.SetText("aaaa");
        return text;
    };
    Engine::Text& probe = makeText("probe", 1000);
    const float at100 = probe.layout().size.x;
    // A width of 0 would make both boxes empty and the comparisons below meaningless.
    ASSERT_GT(at100, 0);
    Engine::Text& roomy = makeText("roomy", at100 * 3);
    Engine::Text& tight = makeText("tight", at100 * 1.5f);
    const auto base = std::make_shared<Engine::FixedTextMeasurer>();
    Engine::TextMeasurer::SetCurrent(TextScale::Wrap(base, 1.0f));
    EXPECT_EQ(&Engine::TextMeasurer::Current(), base.get()) << "at 100 % the measurer is the plain one";

    // Set is given no measurer, so it builds on the base wrapped above; the pointer check after
    // going back to 1 relies on that. The root leads it to the texts already in the scene.
    TextScale::Set(2.0f, &host.scene().Root());
    EXPECT_EQ(TextScale::percent(), 200);
    EXPECT_FLOAT_EQ(roomy.layout().size.x, at100 * 2);
    EXPECT_LE(tight.layout().size.x, at100 * 1.5f + 0.01f) << "never wider than its box";
    EXPECT_GE(tight.layout().size.x, at100 * 1.45f) << "as large as the box holds";
    // At double scale, size 7.5 makes the four characters 30 wide (4 x 3.75 x 2), so 7 is a bound
    // just below it.
    EXPECT_GT(tight.layout().fontSize, 10.0f * 0.7f);

    TextScale::Set(1.0f, &host.scene().Root());
    EXPECT_EQ(&Engine::TextMeasurer::Current(), base.get());
    // The shrinking must not stick: the size is worked out again from the 10 that was set.
    EXPECT_FLOAT_EQ(tight.layout().size.x, at100);
    EXPECT_FLOAT_EQ(tight.layout().fontSize, 10.0f);
}

}  // namespace
