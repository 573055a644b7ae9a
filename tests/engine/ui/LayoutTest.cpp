/*
 * Checks how layout groups place and size their children and when they do so. The fixture supplies
 * a list with a vertical group, tests add rows to it, and a frame runs the pass that turns marked
 * changes into new rectangles. World y grows upwards, so rows are placed downwards from the list's
 * top at 1000, less the top padding of 5. Nested groups, size fitting, forced rebuilds and the
 * idle state are checked from the same setup.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Testing::RectOf;

namespace {

class UiLayoutTest : public ::testing::Test {
protected:
    // A list 300 wide whose top is at y = 1000.
    void SetUp() override {
        // The rectangle is given by its bottom-left corner, so y runs from 500 to 1000.
        list = &host.CreateUiObject(canvas, "List", Rect{0, 500, 300, 500});
        group = &list->AddComponent<Engine::VerticalLayoutGroup>();
        // Left, right, top and bottom: rows start at x = 10, have 300 - 10 - 20 = 270 of width to
        // fill, and the first one's top is at 995.
        group->SetPadding({10, 20, 5, 0});
        group->SetSpacing(4);
    }
    // The given height counts while the group doesn't control heights; once it does, the preferred
    // height decides instead.
    GameObject& Row(const std::string& name, float height) {
        GameObject& row = host.CreateUiObject(*list, name, Rect{0, 0, 50, height});
        row.AddComponent<Engine::Image>();
        return row;
    }

    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject* list = nullptr;
    Engine::VerticalLayoutGroup* group = nullptr;
};

TEST_F(UiLayoutTest, ColumnInChildOrderWithPaddingAndSpacingSkippingInactiveRows) {
    GameObject& a = Row("A", 30);
    GameObject& hidden = Row("Hidden", 1000);
    GameObject& b = Row("B", 40);
    GameObject& ignored = Row("Ignored", 10);
    ignored.AddComponent<Engine::LayoutElement>().SetIgnoreLayout(true);
    hidden.SetActive(false);
    host.RunFrames(1);
    // The top at 995 less 30 gives 965. The next row starts 4 lower, at 961, and its 40 end at
    // 921, so neither the hidden nor the ignored row took any room or spacing.
    EXPECT_EQ(RectOf(a).worldRect(), (Rect{10, 965, 50, 30}));
    EXPECT_EQ(RectOf(b).worldRect(), (Rect{10, 921, 50, 40}));
    EXPECT_EQ(group->preferredHeight(), 5 + 30 + 4 + 40);
    // Order and activation changes are laid out at the next pass.
    RectOf(b).SetAsFirstSibling();
    // Hidden was created between A and B, so once active it comes after A, at 917.
    hidden.SetActive(true);
    host.RunFrames(1);
    EXPECT_EQ(RectOf(b).worldRect().yMax(), 995);
    EXPECT_EQ(RectOf(a).worldRect().yMax(), 995 - 40 - 4);
    EXPECT_EQ(RectOf(hidden).worldRect().yMax(), 995 - 40 - 4 - 30 - 4);
}

TEST_F(UiLayoutTest, ControlledSizesUsePreferredSizesAndForceExpand) {
    group->SetChildControlWidth(true);
    group->SetChildForceExpandWidth(true);
    group->SetChildControlHeight(true);
    GameObject& a = Row("A", 30);
    // Takes the place of the row's own height of 30: 995 - 60 = 935.
    a.AddComponent<Engine::LayoutElement>().SetPreferredHeight(60);
    GameObject& label = host.CreateUiObject(*list, "Label", Rect{0, 0, 10, 10});
    auto& text = label.AddComponent<Engine::Text>();
    text.SetFontSize(20);  // fixed metrics: 10 per character, 24 per line
    text.SetText("one two three four five six seven");
    host.RunFrames(1);
    EXPECT_EQ(RectOf(a).worldRect(), (Rect{10, 935, 270, 60}));
    // The text gets the full inner width (270: 27 characters a line), then the height
    // of its lines at that width: "one two three four five six" / "seven".
    EXPECT_EQ(RectOf(label).rect().width, 270);
    // Widths have to be settled before heights, because the line count depends on the width: two
    // lines of 24.
    EXPECT_EQ(RectOf(label).rect().height, 48);
}

TEST_F(UiLayoutTest, ContentSizeFitterGrowsWithItsRows) {
    auto& fitter = list->AddComponent<Engine::ContentSizeFitter>();
    fitter.SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    // With the pivot on the top edge, a new height moves the bottom edge and the top stays at
    // 1000.
    RectOf(*list).SetPivot({0, 1});
    RectOf(*list).SetAnchoredPosition({0, 1000});
    for (int i = 0; i < 5; ++i) Row("Row" + std::to_string(i), 20);
    host.RunFrames(1);
    EXPECT_EQ(RectOf(*list).rect().height, 5 + 5 * 20 + 4 * 4);
    EXPECT_EQ(RectOf(*list).worldRect().yMax(), 1000) << "grows downwards from its pivot at the top";
    Row("Row5", 20);
    host.RunFrames(1);
    // One more row adds its 20 and one more spacing of 4: 121 becomes 145.
    EXPECT_EQ(RectOf(*list).rect().height, 5 + 6 * 20 + 5 * 4);
}

TEST_F(UiLayoutTest, SettersOnlyMarkAndOnePassRebuilds) {
    GameObject& a = Row("A", 30);
    host.RunFrames(1);
    const Engine::Vector2 placed = RectOf(a).anchoredPosition();
    RectOf(a).SetSizeDelta({50, 100});
    RectOf(a).SetSizeDelta({50, 70});
    // Two changes to the same row leave one entry waiting, not two.
    EXPECT_EQ(host.ui().layout().DirtyCount(), 1u);
    EXPECT_EQ(RectOf(a).anchoredPosition(), placed) << "not placed again until the pass";
    host.RunFrames(1);
    EXPECT_EQ(host.ui().layout().DirtyCount(), 0u);
    // The last size set counts: 995 - 70 = 925.
    EXPECT_EQ(RectOf(a).worldRect(), (Rect{10, 925, 50, 70}));
}

TEST_F(UiLayoutTest, ForceRebuildLayoutImmediateLaysOutNow) {
    GameObject& a = Row("A", 30);
    GameObject& b = Row("B", 30);
    // No frame runs in this test, so the positions below come from this call alone.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(*list));
    EXPECT_EQ(RectOf(b).worldRect().yMax(), 995 - 34);
    EXPECT_EQ(RectOf(a).anchorMin(), (Engine::Vector2{0, 1})) << "children are anchored to the top-left";
}

TEST_F(UiLayoutTest, AGroupResizedFromAboveLaysOutAgain) {
    GameObject& inner = list->CreateChild<RectTransform>("Stretched");
    RectOf(inner).SetAnchorMin({0, 0});
    RectOf(inner).SetAnchorMax({1, 1});
    RectOf(inner).SetSizeDelta({0, 0});
    auto& row = inner.AddComponent<Engine::HorizontalLayoutGroup>();
    row.SetChildControlWidth(true);
    row.SetChildForceExpandWidth(true);
    GameObject& cell = host.CreateUiObject(inner, "Cell", Rect{0, 0, 10, 10});
    cell.AddComponent<Engine::Image>();
    // Otherwise the list's own group would place the stretched child, and its width would no
    // longer come from its anchors.
    group->SetEnabled(false);
    host.RunFrames(1);
    EXPECT_EQ(RectOf(cell).rect().width, 300);
    // Nothing is set on the inner group itself; its rectangle changes through its anchors alone,
    // and that has to be enough to lay out its cell again.
    RectOf(*list).SetSizeDelta({500, 500});
    host.RunFrames(1);
    EXPECT_EQ(RectOf(cell).rect().width, 500);
}

TEST_F(UiLayoutTest, AnIdleInterfaceLeavesTheChangeCounterAlone) {
    Row("A", 30);
    // Lets the first layout settle, so that the value read next is that of an interface at rest.
    host.RunFrames(2);
    const auto idle = Engine::UiChangeCounter::Value();
    host.RunFrames(5);
    EXPECT_EQ(Engine::UiChangeCounter::Value(), idle);
    // The counter moves within the setter, before a frame runs.
    RectOf(*list).SetAnchoredPosition({1, 1});
    EXPECT_NE(Engine::UiChangeCounter::Value(), idle);
}

}  // namespace
