#include <gtest/gtest.h>

#include "app/ui_utils/RectTransformExtensions.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

RectTransform& RT(GameObject& o) { return *o.GetTransform<RectTransform>(); }

class UiUtilsRectTransformExtensionsTest : public ::testing::Test {
protected:
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& parent = host.CreateUiObject(canvas, "Parent", Rect{100, 100, 600, 400});
};

TEST_F(UiUtilsRectTransformExtensionsTest, SetPivotWithSamePositionKeepsTheElementInPlace) {
    GameObject& o = host.CreateUiObject(parent, "Element", Rect{50, 50, 200, 100});
    RectTransform& rt = RT(o);
    const auto before = rt.GetWorldCorners();
    const Vector2 position = rt.anchoredPosition();
    RectTransformExtensions::SetPivotWithSamePosition(rt, {0, 1});
    EXPECT_EQ(rt.pivot(), (Vector2{0, 1}));
    EXPECT_EQ(rt.anchoredPosition(), (position + Vector2{-100, 50}));
    EXPECT_EQ(rt.GetWorldCorners(), before);
    EXPECT_EQ(RectTransformExtensions::GetAnchoredPositionWithPivot(rt),
              Vector2::Scale(rt.sizeDelta(), rt.pivot()) - rt.anchoredPosition());
}

TEST_F(UiUtilsRectTransformExtensionsTest, CopySizeAndPositionGivesTheSameWorldCorners) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {120, 40}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-30, -30}},  // stretched
        {{0, 1}, {1, 1}, {0.2f, 1}, {5, -8}, {-10, 60}},     // a band along the top
    };
    for (const Case& c : cases) {
        GameObject& from = parent.CreateChild<RectTransform>("From");
        RT(from).SetAnchorMin(c.anchorMin);
        RT(from).SetAnchorMax(c.anchorMax);
        RT(from).SetPivot(c.pivot);
        RT(from).SetAnchoredPosition(c.position);
        RT(from).SetSizeDelta(c.sizeDelta);
        GameObject& to = host.CreateUiObject(parent, "To", Rect{300, 300, 7, 9});
        RectTransformExtensions::CopySizeAndPosition(RT(to), RT(from));
        EXPECT_EQ(RT(to).GetWorldCorners(), RT(from).GetWorldCorners());
        EXPECT_EQ(RT(to).anchorMin(), c.anchorMin);
        EXPECT_EQ(RT(to).sizeDelta(), c.sizeDelta);
        host.scene().Destroy(from);
        host.scene().Destroy(to);
        host.RunFrames(1);
    }
}

TEST_F(UiUtilsRectTransformExtensionsTest, ChildRectsInOrderAndTheirErrors) {
    GameObject& a = host.CreateUiObject(parent, "A", Rect{0, 0, 10, 10});
    GameObject& b = host.CreateUiObject(parent, "B", Rect{0, 0, 30, 20});
    EXPECT_EQ(&RectTransformExtensions::GetChildRect(RT(parent), 1), &RT(b));
    EXPECT_EQ(RectTransformExtensions::GetChildsRect(RT(parent)), (std::vector<RectTransform*>{&RT(a), &RT(b)}));
    EXPECT_EQ(RectTransformExtensions::GetSizeWithCurrentAnchors(RT(b)), (Vector2{30, 20}));
    EXPECT_THROW(RectTransformExtensions::GetChildRect(RT(parent), 2), Engine::IndexOutOfRangeException);
    EXPECT_THROW(RectTransformExtensions::GetChildRect(RT(parent), -1), Engine::IndexOutOfRangeException);
    parent.CreateChild("Plain");  // a plain Transform
    EXPECT_THROW(RectTransformExtensions::GetChildRect(RT(parent), 2), Engine::InvalidCastException);
    EXPECT_THROW(RectTransformExtensions::GetChildsRect(RT(parent)), Engine::InvalidCastException);
    const auto corners = RectTransformExtensions::GetWorldCorners(RT(b));
    EXPECT_EQ(corners[0], (Engine::Vector3{100, 100, 0}));
    EXPECT_EQ(corners[2], (Engine::Vector3{130, 120, 0}));
}

}  // namespace
