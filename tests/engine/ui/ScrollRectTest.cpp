/*
 * Builds a scroll view inside a test host, plays presses, moves and releases on it, and checks
 * where the content lies and how fast it glides. The fixture makes the canvas, the view and its
 * content, then runs one frame, so each test starts from settled content at y 0. Tests read the
 * position through Y(), and step frames by hand when motion has to continue after the release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Engine::ScrollRect;
using Engine::Vector2;

namespace {

// A subclass that extends every overridable step, as carousels do.
class LoggingScrollRect : public ScrollRect {
    ENGINE_COMPONENT(LoggingScrollRect)

public:
    std::vector<std::string> calls;
    // The base does the scrolling, so an override that left out its call would log a drag that
    // moves nothing; logging after it records steps the base has finished.
    void OnBeginDrag(Engine::PointerEventData& d) override {
        ScrollRect::OnBeginDrag(d);
        calls.push_back("begin");
    }
    void OnDrag(Engine::PointerEventData& d) override {
        ScrollRect::OnDrag(d);
        calls.push_back("drag");
    }
    void OnEndDrag(Engine::PointerEventData& d) override {
        ScrollRect::OnEndDrag(d);
        calls.push_back("end");
    }

protected:
    void LateUpdate() override {
        ScrollRect::LateUpdate();
        ++lateUpdates;
    }

public:
    int lateUpdates = 0;
};

ENGINE_DEFINE_COMPONENT(LoggingScrollRect)

// A vertical list: a 400 x 400 viewport over 1000-high content whose top starts
// at the viewport's top (anchored y = 0 at the top, as lists are).
class UiScrollRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& view = host.CreateUiObject(canvas, "Scroll", Rect{0, 0, 400, 400});
        view.AddComponent<Engine::Image>();
        view.AddComponent<Engine::RectMask2D>();
        GameObject& c = view.CreateChild<RectTransform>("Content");
        content = c.GetTransform<RectTransform>();
        // Both anchors lie on the view's top edge and span its width: a size delta of 0 across
        // means 400 wide, and 1000 down is the full height. With the pivot at the top too, y is
        // how far the content's top has risen above the view's, from 0 to 600.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({0, 0});
        scroll = &view.AddComponent<LoggingScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        host.RunFrames(1);
    }
    float Y() const { return content->anchoredPosition().y; }

    // Must stay above canvas: members are initialised in declaration order, and canvas is created
    // through host.
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    RectTransform* content = nullptr;
    LoggingScrollRect* scroll = nullptr;
};

TEST_F(UiScrollRectTest, ContentFollowsTheFingerAlongEnabledAxesOnly) {
    host.Press({200, 100});
    // This one move yields both "begin" and "drag". Its 20 units are not scrolled: the content
    // ends at 250 - 120 = 130, not 150.
    host.Move({200, 120});  // begins the drag 20 up
    host.Move({250, 250});
    EXPECT_FLOAT_EQ(Y(), 130) << "measured from where the drag began";
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0) << "horizontal is off";
    host.Release({250, 250});
    EXPECT_EQ(scroll->calls, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    EXPECT_GT(scroll->lateUpdates, 0);
}

// The content shifted under a drag (a list whose rows above the view grew): the
// drag carries on from the new place, and the shift adds nothing to the glide.
TEST_F(UiScrollRectTest, AShiftedContentKeepsTheDragAndTheGlideItHad) {
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    host.Press({200, 100});
    for (int i = 1; i <= 3; ++i) host.Move({200, 100 + 20.0f * static_cast<float>(i)});
    const float speed = scroll->velocity().y;
    int raised = 0;
    // Declared after raised, so it is destroyed before the counter its lambda refers to.
    const Engine::Subscription counting = scroll->onValueChanged.Listen([&](Vector2) { ++raised; });
    scroll->ShiftContent({0, 300});
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(Y(), 40 + 300) << "the drag began at the first move";
    host.Move({200, 180});
    EXPECT_FLOAT_EQ(Y(), 60 + 300) << "the finger moved 20 more";
    // Half as much again leaves room for steady moves still raising the velocity; the shift of 300
    // is worth fifteen moves of 20.
    EXPECT_LT(scroll->velocity().y, speed * 1.5f) << "the shift is no fling";
    host.Release({200, 180});
}

TEST_F(UiScrollRectTest, InertiaGlidesOnAndComesToRest) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    host.Press({200, 100});
    for (int i = 1; i <= 5; ++i) host.Move({200, 100 + 20.0f * static_cast<float>(i)});
    host.Release({200, 200});
    const float atRelease = Y();
    EXPECT_GT(scroll->velocity().y, 0);
    host.RunFrames(10);
    EXPECT_GT(Y(), atRelease);
    host.RunFrames(600);
    // Compared exactly, so a small leftover velocity would fail.
    EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
    EXPECT_LE(Y(), 600.0f) << "clamped: the content's bottom never rises above the view's bottom";
}

TEST_F(UiScrollRectTest, ClampedContentStopsAtItsEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia nothing carries the content on after the release, so each position can be
    // checked at once.
    scroll->inertia = false;
    host.Drag({200, 300}, {200, 100});  // pulls the top down, past the start
    EXPECT_FLOAT_EQ(Y(), 0);
    host.Drag({200, 0}, {200, 1000}, 8);
    EXPECT_FLOAT_EQ(Y(), 600);  // 1000 of content in a 400 view
}

TEST_F(UiScrollRectTest, ElasticContentStretchesWithResistanceAndSpringsBack) {
    // The movement type is left at its default, which is what stretches here. With inertia off,
    // only the spring moves the content after the release.
    scroll->inertia = false;
    host.Press({200, 300});
    host.Move({200, 200});
    host.Move({200, 100});  // 200 down past the top
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -200) << "stretching meets resistance";
    host.Release({200, 100});
    host.RunFrames(120);
    EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(UiScrollRectTest, ATapStopsAGlide) {
    host.Press({200, 100});
    host.Move({200, 160});
    host.Move({200, 220});
    host.Release({200, 220});
    // An assertion, because without a glide to stop the last check would prove nothing.
    ASSERT_NE(scroll->velocity(), (Vector2{0, 0}));
    host.Tap({200, 200});
    EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
}

// The normalized value runs against the anchored one: y = (1 - n) * 600, so 0.5 gives 300. No
// frame is run in between, so setting it moves the content immediately.
TEST_F(UiScrollRectTest, NormalizedPositionRunsFromTopToBottom) {
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(Y(), 600);
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(Y(), 300);
}

}  // namespace
