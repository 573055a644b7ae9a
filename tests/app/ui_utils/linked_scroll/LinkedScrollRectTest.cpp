/*
 * Drives a vertical page and the horizontal strip inside it with pointer events, and checks which
 * of the two a drag moves. A drag starts undetected, is decided by the first move that goes far
 * enough along one axis, and keeps that choice until release. Before a gesture, Remember stores
 * both content positions, and PageY and StripX then give the movement since. The moves are split
 * into steps because the deciding event itself scrolls nothing.
 */
#include <gtest/gtest.h>

#include "app/ui_utils/linked_scroll/LinkedScrollRect.h"
#include "app/ui_utils/linked_scroll/LinkedScrollRectData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "support/TestHost.h"

using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using UI::LinkedScroll::LinkedScrollRect;
using UI::LinkedScroll::NowScrollRectDragging;

namespace {

// A vertical page (500 x 500 view over 2000-high content) with a horizontal
// strip laid into its content, as the add-on page holds its picture carousel.
// The strip has no raycast target of its own, so every press reaches the page.
class LinkedScrollRectTest : public ::testing::Test {
protected:
    // The content's top meets the view's top, since -1500 + 2000 = 500. The strip at 1700 in the
    // content therefore lies at 200 in the view and covers 300 to 500 on the screen, with the
    // press point at half its height.
    void SetUp() override {
        Engine::GameObject& canvas = host.CreateCanvas("Canvas");
        Engine::GameObject& view = host.CreateUiObject(canvas, "Page", Rect{100, 100, 500, 500});
        view.AddComponent<Engine::Image>();
        auto& data = view.AddComponent<UI::LinkedScroll::LinkedScrollRectData>();
        page = &view.AddComponent<LinkedScrollRect>();
        pageContent = host.CreateUiObject(view, "Content", Rect{0, -1500, 500, 2000}).GetTransform<RectTransform>();
        page->content = pageContent;
        page->horizontal = false;
        // Without inertia the content stops with the pointer, so the distances can be compared
        // exactly.
        page->inertia = false;

        Engine::GameObject& stripView =
            host.CreateUiObject(pageContent->gameObject(), "Strip", Rect{0, 1700, 500, 200});
        strip = &stripView.AddComponent<Engine::ScrollRect>();
        stripContent = host.CreateUiObject(stripView, "Content", Rect{0, 0, 2000, 200}).GetTransform<RectTransform>();
        strip->content = stripContent;
        strip->vertical = false;
        strip->inertia = false;
        // The link is made before the first frame runs, so both views are complete when their
        // components start.
        data.linkedScrollRect = strip;
        host.RunFrames(1);
    }

    // Measured from the last Remember, so a test calls that before its gesture.
    float PageY() const { return pageContent->anchoredPosition().y - pageStart.y; }
    float StripX() const { return stripContent->anchoredPosition().x - stripStart.x; }

    Testing::TestHost host;
    LinkedScrollRect* page = nullptr;
    RectTransform* pageContent = nullptr;
    Engine::ScrollRect* strip = nullptr;
    RectTransform* stripContent = nullptr;
    Vector2 pageStart;
    Vector2 stripStart;
    const Vector2 press{350, 400};  // over the strip
    void Remember() {
        pageStart = pageContent->anchoredPosition();
        stripStart = stripContent->anchoredPosition();
    }
};

TEST_F(LinkedScrollRectTest, AMostlyVerticalMoveScrollsThePageFromWhereTheDragBegan) {
    Remember();
    host.Press(press);
    // 12 up is far enough to decide and 3 sideways is not, so the page gets the drag.
    host.Move(press + Vector2{3, 12});  // the drag begins and is decided: nothing moves yet
    EXPECT_EQ(page->NowDragging(), NowScrollRectDragging::This);
    EXPECT_FLOAT_EQ(PageY(), 0);
    host.Move(press + Vector2{3, 20});
    // The distance counts from the deciding move and not from the press: 20 - 12 = 8.
    EXPECT_FLOAT_EQ(PageY(), 8) << "follows the pointer from the drag's begin";
    host.Release(press + Vector2{3, 20});
    EXPECT_FLOAT_EQ(StripX(), 0);
    EXPECT_FALSE(strip->isDragging());
    EXPECT_EQ(page->NowDragging(), NowScrollRectDragging::Undetected);
}

TEST_F(LinkedScrollRectTest, AMostlySidewaysMoveHandsTheWholeGestureToTheLinkedView) {
    Remember();
    host.Press(press);
    host.Move(press + Vector2{-15, 3});
    EXPECT_EQ(page->NowDragging(), NowScrollRectDragging::Linked);
    EXPECT_FALSE(strip->isDragging()) << "the deciding event moves neither view";
    // The strip gets its begin event one move after the decision, so its own distance counts from
    // -20.
    host.Move(press + Vector2{-20, 3});  // the strip's drag begins here
    EXPECT_TRUE(strip->isDragging());
    EXPECT_FLOAT_EQ(StripX(), 0);
    host.Move(press + Vector2{-30, 13});
    // From -20 to -30 is -10. The 10 units upward in the same move are dropped.
    EXPECT_FLOAT_EQ(StripX(), -10);
    EXPECT_FLOAT_EQ(PageY(), 0) << "a later vertical movement still does not scroll the page";
    host.Release(press + Vector2{-30, 13});
    EXPECT_FALSE(strip->isDragging());

    // The next gesture is undecided again and goes by its own direction.
    Remember();
    host.Press(press);
    host.Move(press + Vector2{0, 12});
    // The first move decides at 12, so this one scrolls the page by 22 - 12 = 10.
    host.Move(press + Vector2{0, 22});
    host.Release(press + Vector2{0, 22});
    EXPECT_FLOAT_EQ(PageY(), 10);
    EXPECT_FLOAT_EQ(StripX(), 0);
}

TEST_F(LinkedScrollRectTest, AMoveShortOfTheDistanceOnBothAxesMovesNothingAndTellsTheLinkedViewNothing) {
    Remember();
    host.Press(press);
    // The diagonal is about 11.3 long, yet neither axis gets far enough alone; the two are not
    // added up.
    host.Move(press + Vector2{8, 8});  // past the event system's threshold, short on each axis
    host.Move(press + Vector2{-9, 9.5f});
    EXPECT_EQ(page->NowDragging(), NowScrollRectDragging::Undetected);
    host.Release(press + Vector2{-9, 9.5f});
    EXPECT_FLOAT_EQ(PageY(), 0);
    EXPECT_FLOAT_EQ(StripX(), 0);
    EXPECT_FALSE(strip->isDragging());
}

TEST_F(LinkedScrollRectTest, AConfiguredDistanceAndAGoneLinkedViewAreHonoured) {
    // With 30 as the distance, the move of 25 below stays undecided, although 12 was enough by
    // default.
    page->GetComponent<UI::LinkedScroll::LinkedScrollRectData>()->minMagnitudeToDrag = 30;
    Remember();
    host.Press(press);
    host.Move(press + Vector2{0, 25});
    EXPECT_EQ(page->NowDragging(), NowScrollRectDragging::Undetected);
    host.Release(press + Vector2{0, 25});

    host.scene().Destroy(strip->gameObject());
    host.RunFrames(1);
    host.Press(press);
    // 40 sideways is past the configured 30, so the drag would belong to the strip. With the strip
    // destroyed, the further moves must neither crash nor fall back to scrolling the page.
    host.Move(press + Vector2{-40, 0});
    host.Move(press + Vector2{-50, 0});
    host.Move(press + Vector2{-60, 0});
    host.Release(press + Vector2{-60, 0});
    EXPECT_FLOAT_EQ(PageY(), 0);
}

}  // namespace
