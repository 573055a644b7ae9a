/*
 * Tests the page stack: pushing, popping, replacing the bottom page, resetting to an index, and
 * the back key and close button. Every test gets a new world whose pages write the calls they
 * receive into a journal, so the order of stack calls can be compared as a list of strings. Stack
 * changes take effect at once, while animations and the return to the pool need frames. That is
 * why many tests check right after a call and again after settling.
 */
#include <gtest/gtest.h>

#include "PageTestWorld.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"

using namespace PageTests;
using Strings = std::vector<std::string>;

namespace {

// A press and a release of the back key before the next frame.
void PressBack() {
    Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
    Engine::Input::PushKeyUp(Engine::KeyCode::Escape);
}

class PageStackTest : public ::testing::Test {
protected:
    PageTestWorld world;
    UI::UIPagesController& stack() { return *world.controller; }
};

TEST_F(PageStackTest, PushHidesTheSimplePageBeneathAndPopShowsItAgain) {
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    world.Settle();
    SlidePage& b = world.TakeSlide("B");
    // Clears what A wrote during its own push, leaving just the calls caused by pushing B.
    world.entries.clear();
    stack().ShowPageLast(b);
    EXPECT_EQ(world.entries, (Strings{"B.enter", "B.show(A)"}));
    EXPECT_TRUE(a.Animator()->IsNowPlayingAnyAnimation()) << "A's hide and B's show start in the same call";
    EXPECT_TRUE(b.Animator()->IsNowPlayingAnyAnimation());
    world.Settle();
    EXPECT_EQ(world.StackLabels(), (Strings{"A", "B"}));
    EXPECT_FALSE(a.gameObject().activeSelf()) << "covered: inactive once its hide has ended";
    EXPECT_NE(a.GetCanvas(), nullptr) << "covered pages keep their canvas";

    world.entries.clear();
    stack().HideLastState();  // B is marked for an interstitial; with no ad the pop completes at once
    EXPECT_EQ(world.entries, (Strings{"B.hide(A)", "B.exit"}));
    EXPECT_EQ(world.StackLabels(), (Strings{"A"}));
    EXPECT_TRUE(a.gameObject().activeSelf());
    EXPECT_EQ(world.slidePool->FreeCount(), 0u) << "B goes back only when its hide animation ends";
    // A is on the stack and B is still sliding out, so the pool has nothing to give and must
    // create a third page.
    SlidePage& other = world.TakeSlide("C");
    EXPECT_NE(&other, &b) << "a page still hiding is never handed out";
    world.Settle();
    EXPECT_EQ(world.slidePool->FreeCount(), 1u);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(b.GetCanvas(), nullptr);
}

TEST_F(PageStackTest, OverlayLeavesThePageBeneathAlone) {
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    world.Settle();
    FadePage& d = world.TakeFade("D");
    stack().ShowPageLast(d);
    EXPECT_FALSE(a.Animator()->IsNowPlayingAnyAnimation());
    world.Settle();
    EXPECT_TRUE(a.gameObject().activeSelf()) << "the page under an overlay stays on screen";
    stack().HideLastState();
    EXPECT_FALSE(a.Animator()->IsNowPlayingAnyAnimation()) << "no show animation for the page beneath";
    // Read while D is still fading out. It keeps its canvas and its higher order until then, so it
    // fades above A; without a canvas the helper would return -100 and this would fail.
    EXPECT_GT(world.CanvasOrderOf(d), world.CanvasOrderOf(a));
}

TEST_F(PageStackTest, ReplacingTheBottomPageShowsFirstThenRemoves) {
    SlidePage& s = world.TakeSlide("S");
    stack().ShowPageAndInsertAtIndex(s, 0);  // an empty stack: a plain push
    world.Settle();
    SlidePage& m = world.TakeSlide("M");
    world.entries.clear();
    stack().ShowPageAndInsertAtIndex(m, 0);
    // A replacement shows the new page before it enters the stack, and the old page exits last. A
    // push works the other way round: enter comes before show.
    EXPECT_EQ(world.entries, (Strings{"M.show(S)", "M.enter", "S.exit"}));
    EXPECT_EQ(world.StackLabels(), (Strings{"M"}));
}

TEST_F(PageStackTest, ResetToIndexHidesOnlyTheTopAndExitsInStackOrder) {
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    // B and C are pushed without waiting, so pages are covered while their own show is still
    // running. The stack must accept this and settle afterwards.
    stack().ShowPageLast(world.TakeSlide("B"));
    stack().ShowPageLast(world.TakeSlide("C"));
    world.Settle();
    world.entries.clear();
    // The index is the number of pages that stay: 1 keeps A. Only C, the visible top, gets a hide
    // call, and it is told of A, the page that appears next. B was already covered, so it just
    // exits, before C because it lies lower.
    stack().HideLastStateAndResetToIndex(1);
    EXPECT_EQ(world.entries, (Strings{"C.hide(A)", "B.exit", "C.exit"}));
    EXPECT_EQ(world.StackLabels(), (Strings{"A"}));
    world.entries.clear();
    stack().HideLastStateAndResetToIndex(-3);  // treated as 0: the stack is emptied
    // The dash stands for a null page: nothing is left beneath A.
    EXPECT_EQ(world.entries, (Strings{"A.hide(-)", "A.exit"}));
    EXPECT_EQ(stack().Count(), 0u);
}

TEST_F(PageStackTest, RequestsOutsideTheirPreconditionsAreIgnoredWithAWarning) {
    stack().HideLastState();
    SlidePage& a = world.TakeSlide("A");
    // On an empty stack 0 is the one valid index, which is why the warning gives the range as
    // 0..0.
    stack().ShowPageAndInsertAtIndex(a, 3);
    stack().ShowPageAndInsertAtIndex(a, -1);
    EXPECT_EQ(stack().Count(), 0u);
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "empty page stack"));
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "index 3 is outside 0..0"));
}

TEST_F(PageStackTest, BackKeyPopsOnlyWithTwoPagesAnEscapablePageAndRunningTime) {
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    world.Settle();
    PressBack();
    world.host.RunFrames(1);
    EXPECT_EQ(stack().Count(), 1u) << "a single page never leaves by the back key";

    SlidePage& b = world.TakeSlide("B");
    stack().ShowPageLast(b);
    world.Settle();
    // Two pages are on the stack and time is running, so this flag alone must stop the key.
    b.IsHideByEscape = false;
    PressBack();
    world.host.RunFrames(1);
    EXPECT_EQ(stack().Count(), 2u);

    b.IsHideByEscape = true;
    // The page may be closed by the key again, so now the stopped time is the only thing left that
    // holds it back.
    Engine::Time::SetTimeScale(0);  // a full-screen ad is on screen
    PressBack();
    world.host.RunFrames(1);
    EXPECT_EQ(stack().Count(), 2u);

    Engine::Time::SetTimeScale(1);
    PressBack();
    world.host.RunFrames(1);
    EXPECT_EQ(world.StackLabels(), (Strings{"A"}));
}

TEST_F(PageStackTest, CloseButtonPopsFirstThenRaisesItsEvent) {
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    SlidePage& b = world.TakeSlide("B");
    stack().ShowPageLast(b);
    world.Settle();
    // A start value the stack can't have here, so the check also fails if the event is never
    // raised.
    std::size_t countSeenByEvent = 99;
    b.OnBackButtonClick.Subscribe([&] { countSeenByEvent = stack().Count(); });
    b.backButton->Press();
    EXPECT_EQ(countSeenByEvent, 1u) << "the pop ran before the page's event";
    world.Settle();
    // B has been hidden and returned by now and is the one free slide page, so the pool gives back
    // the same object. The subscription made above must be gone, or the old handler would run for
    // the page's next user.
    SlidePage& again = world.TakeSlide("B2");
    EXPECT_EQ(&again, &b) << "the same page object comes back from the pool";
    EXPECT_FALSE(again.OnBackButtonClick.HasSubscribers()) << "a reused page starts with no subscribers";
}

}  // namespace
