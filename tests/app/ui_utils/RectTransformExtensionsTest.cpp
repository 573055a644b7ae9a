/*
 * Checks the rectangle helpers against real UI objects laid out in a 600 x 400 parent. World
 * corners are the main measure: changing a pivot must leave them alone, and copying a layout must
 * make them equal, whatever the anchors are. The last test looks children up by index and as a
 * list, and separates a wrong index from a child that has no RectTransform.
 */
#include <gtest/gtest.h>

#include "app/ui_utils/RectTransformExtensions.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Testing::RectOf;

namespace {

class UiUtilsRectTransformExtensionsTest : public ::testing::Test {
protected:
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& parent = host.CreateUiObject(canvas, "Parent", Rect{100, 100, 600, 400});
};

TEST_F(UiUtilsRectTransformExtensionsTest, SetPivotWithSamePositionKeepsTheElementInPlace) {
    GameObject& o = host.CreateUiObject(parent, "Element", Rect{50, 50, 200, 100});
    RectTransform& rt = RectOf(o);
    const auto before = rt.GetWorldCorners();
    const Vector2 position = rt.anchoredPosition();
    RectTransformExtensions::SetPivotWithSamePosition(rt, {0, 1});
    EXPECT_EQ(rt.pivot(), (Vector2{0, 1}));
    // The pivot goes from the middle to the top left, a change of {-0.5, 0.5}; times the size of
    // 200 x 100 this is the shift {-100, 50}.
    EXPECT_EQ(rt.anchoredPosition(), (position + Vector2{-100, 50}));
    EXPECT_EQ(rt.GetWorldCorners(), before);
    EXPECT_EQ(RectTransformExtensions::GetAnchoredPositionWithPivot(rt),
              Vector2::Scale(rt.sizeDelta(), rt.pivot()) - rt.anchoredPosition());
}

TEST_F(UiUtilsRectTransformExtensionsTest, CopySizeAndPositionGivesTheSameWorldCorners) {
    // With anchors apart, sizeDelta is added to the span between them: in the 600 x 400 parent the
    // stretched case is 570 x 370, and the band is 590 wide and 60 high.
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {120, 40}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-30, -30}},  // stretched
        {{0, 1}, {1, 1}, {0.2f, 1}, {5, -8}, {-10, 60}},     // a band along the top
    };
    for (const Case& c : cases) {
        GameObject& from = parent.CreateChild<RectTransform>("From");
        RectOf(from).SetAnchorMin(c.anchorMin);
        RectOf(from).SetAnchorMax(c.anchorMax);
        RectOf(from).SetPivot(c.pivot);
        RectOf(from).SetAnchoredPosition(c.position);
        RectOf(from).SetSizeDelta(c.sizeDelta);
        // The target starts at another place and size, so its corners can match only if the whole
        // layout was copied.
        GameObject& to = host.CreateUiObject(parent, "To", Rect{300, 300, 7, 9});
        RectTransformExtensions::CopySizeAndPosition(RectOf(to), RectOf(from));
        EXPECT_EQ(RectOf(to).GetWorldCorners(), RectOf(from).GetWorldCorners());
        EXPECT_EQ(RectOf(to).anchorMin(), c.anchorMin);
        EXPECT_EQ(RectOf(to).sizeDelta(), c.sizeDelta);
        host.scene().Destroy(from);
        host.scene().Destroy(to);
        host.RunFrames(1);
    }
}

TEST_F(UiUtilsRectTransformExtensionsTest, ChildRectsInOrderAndTheirErrors) {
    GameObject& a = host.CreateUiObject(parent, "A", Rect{0, 0, 10, 10});
    GameObject& b = host.CreateUiObject(parent, "B", Rect{0, 0, 30, 20});
    EXPECT_EQ(&RectTransformExtensions::GetChildRect(RectOf(parent), 1), &RectOf(b));
    EXPECT_EQ(RectTransformExtensions::GetChildsRect(RectOf(parent)),
              (std::vector<RectTransform*>{&RectOf(a), &RectOf(b)}));
    EXPECT_EQ(RectTransformExtensions::GetSizeWithCurrentAnchors(RectOf(b)), (Vector2{30, 20}));
    // With two children, 2 is the first index past the end.
    EXPECT_THROW(RectTransformExtensions::GetChildRect(RectOf(parent), 2), Engine::IndexOutOfRangeException);
    EXPECT_THROW(RectTransformExtensions::GetChildRect(RectOf(parent), -1), Engine::IndexOutOfRangeException);
    parent.CreateChild("Plain");  // a plain Transform
    // Index 2 now exists, so the same call fails on the child's type and no longer on the range.
    EXPECT_THROW(RectTransformExtensions::GetChildRect(RectOf(parent), 2), Engine::InvalidCastException);
    EXPECT_THROW(RectTransformExtensions::GetChildsRect(RectOf(parent)), Engine::InvalidCastException);
    const auto corners = RectTransformExtensions::GetWorldCorners(RectOf(b));
    // B starts at the parent's own corner, {100, 100}. Corner 0 is its lower left, and corner 2 is
    // the opposite one, 30 further right and 20 further up.
    EXPECT_EQ(corners[0], (Engine::Vector3{100, 100, 0}));
    EXPECT_EQ(corners[2], (Engine::Vector3{130, 120, 0}));
}

}  // namespace
