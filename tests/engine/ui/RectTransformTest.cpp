/*
 * Checks how rectangles follow from anchors, pivot, anchored position, size delta and scale, and
 * how they react when the screen, an ancestor or the parent changes. The fixture provides a canvas
 * and one parent placed off the origin, so a mix-up of local and world coordinates shows in the
 * numbers. Tests set a child's values and compare its world rectangle, given as bottom-left corner
 * and size with y growing upwards. Many read a rectangle, change something above it and read
 * again, so stale values would be caught.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "support/TestHost.h"

using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;
using Testing::RectOf;

namespace {

// The members are initialized in the order declared: host, then canvas from host, then parent from
// both.
class UiRectTransformTest : public ::testing::Test {
protected:
    Testing::TestHost host;
    Engine::GameObject& canvas = host.CreateCanvas("Canvas");
    // A 400 x 200 parent whose bottom-left corner sits at (100, 300).
    Engine::GameObject& parent = host.CreateUiObject(canvas, "Parent", Rect{100, 300, 400, 200});
};

TEST_F(UiRectTransformTest, RootCanvasCoversTheScreenAndFollowsItsSize) {
    RectTransform& c = RectOf(canvas);
    c.SetSizeDelta({5, 5});  // ignored: a root canvas is driven by the screen
    EXPECT_EQ(c.worldRect(), (Rect{0, 0, 1080, 1920}));
    host.SetScreen(720, 1280);
    EXPECT_EQ(c.worldRect(), (Rect{0, 0, 720, 1280}));
    // Children anchored to a canvas edge follow it.
    auto& top = host.CreateUiObject(canvas, "Top", Rect{0, 0, 100, 100});
    RectOf(top).SetAnchorMin({0, 1});
    RectOf(top).SetAnchorMax({0, 1});
    // Relative to the canvas's top-left corner. With the pivot in the centre, the bottom edge is
    // at 1280 - 50 - 50 = 1180, and a screen 320 higher moves it up by 320.
    RectOf(top).SetAnchoredPosition({50, -50});
    EXPECT_EQ(RectOf(top).worldRect(), (Rect{0, 1180, 100, 100}));
    host.SetScreen(720, 1600);
    EXPECT_EQ(RectOf(top).worldRect(), (Rect{0, 1500, 100, 100}));
}

TEST_F(UiRectTransformTest, RectComesFromAnchorsPivotPositionAndSizeDelta) {
    struct Case {
        // Inputs in the order in which the loop sets them. For the third case the parent's
        // top-left corner (100, 500) moved by (5, -5) is (105, 495), and the height of 30 below
        // that puts the bottom at 465.
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect world;
    } cases[] = {
        // Point anchors at the centre: size is the size delta.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 375, 100, 50}},
        // Stretched over the parent, 10 in from each side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 310, 380, 180}},
        // Anchored top-left with the pivot there, moved 5 right and 5 down.
        {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {40, 30}, {105, 465, 40, 30}},
        // A horizontal band stretched in x, pinned to the bottom.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 20}, {100, 310, 400, 20}},
    };
    for (const Case& c : cases) {
        auto& child = parent.CreateChild<RectTransform>("Child");
        RectTransform& rt = RectOf(child);
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchoredPosition);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt.worldRect(), c.world) << "anchors " << c.anchorMin.x << "," << c.anchorMin.y;
        // rect() is relative to the pivot.
        EXPECT_EQ(rt.rect().x, -c.pivot.x * c.world.width);
        // Clears each child away before the next case, so that the cases don't share the parent.
        host.scene().Destroy(child);
        host.scene().FlushDestroyed();
    }
}

TEST_F(UiRectTransformTest, WorldCornersComeBottomLeftTopLeftTopRightBottomRight) {
    auto corners = RectOf(parent).GetWorldCorners();
    EXPECT_EQ(corners[0], (Vector3{100, 300, 0}));
    EXPECT_EQ(corners[1], (Vector3{100, 500, 0}));
    EXPECT_EQ(corners[2], (Vector3{500, 500, 0}));
    EXPECT_EQ(corners[3], (Vector3{500, 300, 0}));
    // Scale works about the pivot and down the tree.
    RectOf(parent).SetLocalScale({2, 2, 1});
    auto& child = host.CreateUiObject(parent, "Child", Rect{0, 0, 10, 10});
    EXPECT_EQ(RectOf(parent).worldRect(), (Rect{-100, 200, 800, 400}));
    EXPECT_EQ(RectOf(child).worldRect(), (Rect{-100, 200, 20, 20}));
}

TEST_F(UiRectTransformTest, SetSizeWithCurrentAnchorsKeepsThePivotInPlace) {
    auto& child = parent.CreateChild<RectTransform>("Child");
    RectTransform& rt = RectOf(child);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});  // stretched: 400 x 200
    rt.SetSizeDelta({0, 0});
    rt.SetPivot({0, 1});
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    // On a stretched axis the size delta is the difference from the parent: 50 - 200 = -150.
    EXPECT_EQ(rt.sizeDelta(), (Vector2{0, -150}));
    EXPECT_EQ(rt.worldRect(), (Rect{100, 450, 400, 50}));  // the top edge (the pivot) stays
    // Leaves the vertical result alone. The pivot is on the left edge, so x stays at 100.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(rt.worldRect(), (Rect{100, 450, 100, 50}));
}

TEST_F(UiRectTransformTest, InsetFromEdgePlacesAgainstThatEdge) {
    auto& child = host.CreateUiObject(parent, "Child", Rect{0, 0, 10, 10});
    RectTransform& rt = RectOf(child);
    // The top edge goes to 500 - 20 = 480, and 60 of height puts the bottom at 420. The second
    // call works on the other axis: 500 - 5 - 30 = 465.
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 20, 60);
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 30);
    EXPECT_EQ(rt.worldRect(), (Rect{465, 420, 30, 60}));
}

TEST_F(UiRectTransformTest, SetParentKeepsWorldPlaceOrLocalValues) {
    auto& other = host.CreateUiObject(canvas, "Other", Rect{600, 600, 300, 300});
    auto& child = host.CreateUiObject(parent, "Child", Rect{10, 10, 50, 50});
    const Rect before = RectOf(child).worldRect();
    // Keeping the world place rewrites the anchored position: the child's centre (135, 335) less
    // the new parent's corner (600, 600) is (-465, -265).
    RectOf(child).SetParent(&RectOf(other), true);
    EXPECT_EQ(RectOf(child).worldRect(), before);
    EXPECT_EQ(child.parent(), &other);
    RectOf(child).SetParent(&RectOf(parent), false);  // keeps anchored position: back to the same local place
    EXPECT_EQ(RectOf(child).anchoredPosition(), (Vector2{-465, -265}));
    RectOf(child).SetAnchoredPosition({35, 35});
    // Here the anchored position is kept and the world place changes: 600 + 35 less half the size
    // of 50 is 610.
    RectOf(child).SetParent(&RectOf(other), false);
    EXPECT_EQ(RectOf(child).worldRect(), (Rect{610, 610, 50, 50}));
}

TEST_F(UiRectTransformTest, CachedRectsFollowChangesAbove) {
    auto& child = parent.CreateChild<RectTransform>("Child");
    RectOf(child).SetAnchorMin({0, 0});
    RectOf(child).SetAnchorMax({1, 1});
    RectOf(child).SetSizeDelta({0, 0});
    auto& grandchild = child.CreateChild<RectTransform>("Grandchild");
    RectOf(grandchild).SetAnchorMin({0, 0});
    RectOf(grandchild).SetAnchorMax({0.5f, 1});
    RectOf(grandchild).SetSizeDelta({0, 0});
    // Reading the width before the change matters, as it gives a cached value the chance to go
    // stale. Half of the parent's 400 is 200.
    EXPECT_EQ(RectOf(grandchild).rect().width, 200);
    RectOf(parent).SetSizeDelta({600, 200});
    EXPECT_EQ(RectOf(grandchild).rect().width, 300);
    // Moved under a bigger parent by the object API, without a transform call.
    auto& wide = host.CreateUiObject(canvas, "Wide", Rect{0, 0, 1000, 100});
    // Ownership passes through this local and has to be moved into the new parent.
    auto owned = parent.DetachChild(child);
    wide.AttachChild(std::move(owned), -1);
    EXPECT_EQ(RectOf(grandchild).rect().width, 500);
    EXPECT_EQ(RectOf(grandchild).worldRect(), (Rect{0, 0, 500, 100}));
}

TEST_F(UiRectTransformTest, PlainPositionOfAChildFollowsTheRectPivot) {
    auto& plain = parent.CreateChild("Plain");
    // Counted from the parent's pivot at its centre, (300, 400), not from its corner at (100,
    // 300).
    plain.transform().localPosition = {10, 20, 0};
    EXPECT_EQ(plain.transform().position(), (Vector3{310, 420, 0}));
}

TEST_F(UiRectTransformTest, CopiesOfATemplateKeepTheirConfiguredRect) {
    // Configured while it has no parent, so the anchors gain a meaning when the copy is placed:
    // its top-left corner lands on the parent's, (100, 500), and its height of 80 puts the bottom
    // at 420.
    auto tpl = Engine::GameObject::CreateDetached<RectTransform>("Card");
    RectOf(*tpl).SetAnchorMin({0, 1});
    RectOf(*tpl).SetAnchorMax({0, 1});
    RectOf(*tpl).SetPivot({0, 1});
    RectOf(*tpl).SetSizeDelta({120, 80});
    auto& copy = host.scene().Instantiate(*tpl, &parent);
    ASSERT_NE(copy.GetTransform<RectTransform>(), nullptr);
    EXPECT_EQ(RectOf(copy).worldRect(), (Rect{100, 420, 120, 80}));
}

}  // namespace
