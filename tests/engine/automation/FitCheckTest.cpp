/*
 * Builds small screens of labels and buttons at exact places and compares what the fit check
 * reports with the faults put into them. The helpers add objects under a canvas that the fixture
 * makes afresh for each test. A screen without faults must give an empty list, while the one with
 * a specimen of each fault is searched for the object's path and the wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/FitCheck.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;

namespace {

// Fixed metrics of the tests' measurer at font size 10: 5 per character, 12 a line.
class FitCheckTest : public ::testing::Test {
protected:
    Engine::Text& TextAt(GameObject& parent, const std::string& name, Rect placement, const std::string& value) {
        GameObject& o = host.CreateUiObject(parent, name, placement);
        auto& text = o.AddComponent<Engine::Text>();
        text.SetFontSize(10);
        text.SetText(value);
        return text;
    }
    GameObject& ButtonAt(GameObject& parent, const std::string& name, Rect placement) {
        GameObject& o = host.CreateUiObject(parent, name, placement);
        o.AddComponent<Engine::Image>();
        o.AddComponent<Engine::Button>();
        return o;
    }
    // Call it once the whole screen is built: it runs a frame before it asks, and objects added
    // later are missing from the returned list.
    std::vector<std::string> Findings() {
        host.RunFrames(1);
        return Engine::FitCheck::Findings();
    }
    static bool Has(const std::vector<std::string>& findings, const std::string& part) {
        for (const auto& f : findings)
            if (f.find(part) != std::string::npos) return true;
        return false;
    }
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
};

TEST_F(FitCheckTest, AScreenThatFitsHasNoFinding) {
    GameObject& button = ButtonAt(canvas, "okButton", Rect{100, 100, 300, 150});
    // 45 wide in a box of 280, and inside its own button, which must not count as text overlapping
    // a control.
    TextAt(button, "Label", Rect{10, 10, 280, 30}, "Fits well");
    TextAt(canvas, "Title", Rect{100, 400, 300, 30}, "Two short lines");
    EXPECT_EQ(Findings(), std::vector<std::string>{});
}

TEST_F(FitCheckTest, EachKindOfFaultIsFoundAndNamesTheObject) {
    // Three lines in a box of one; a word of 12 characters in a line of 10.
    TextAt(canvas, "tooTall", Rect{100, 1000, 100, 12}, "one two three four five six");
    TextAt(canvas, "cutWord", Rect{100, 1200, 50, 60}, "abcdefghijkl");
    // Under a mask that is not a scroll view: cut.
    GameObject& masked = host.CreateUiObject(canvas, "mask", Rect{400, 1000, 40, 40});
    masked.AddComponent<Engine::RectMask2D>();
    TextAt(masked, "masked", Rect{0, 0, 200, 40}, "a long line of text");
    // A title running under a button beside it.
    ButtonAt(canvas, "flagButton", Rect{700, 1500, 150, 150});
    // The 26 characters are 130 wide in a box from 600 to 800, so at any alignment they pass 700,
    // where the button begins.
    TextAt(canvas, "title", Rect{600, 1560, 200, 12}, "runs under the flag button");
    // A button too small and one partly off screen.
    ButtonAt(canvas, "tinyButton", Rect{100, 1700, 100, 60});
    ButtonAt(canvas, "offButton", Rect{1000, 100, 200, 200});

    const std::vector<std::string> findings = Findings();
    EXPECT_TRUE(Has(findings, "Canvas/tooTall: text overflows its rectangle")) << ::testing::PrintToString(findings);
    EXPECT_TRUE(Has(findings, "Canvas/cutWord: text breaks inside a word"));
    EXPECT_TRUE(Has(findings, "Canvas/mask/masked: text clipped by a mask or the screen"));
    EXPECT_TRUE(Has(findings, "Canvas/title: text overlaps the control Canvas/flagButton"))
        << ::testing::PrintToString(findings);
    // Three canvas units make one dp here: 100 / 3 is 33 and 60 / 3 is 20, both under 48.
    EXPECT_TRUE(Has(findings, "Canvas/tinyButton: control smaller than 48 x 48 logical pixels (33 x 20 dp)"));
    EXPECT_TRUE(Has(findings, "Canvas/offButton: control partly off screen"));
    // At 150 / 3 = 50 the flag button is large enough; the colon keeps this search from matching
    // the title's finding, which ends in the same name.
    EXPECT_FALSE(Has(findings, "flagButton: control"));
}

}  // namespace
