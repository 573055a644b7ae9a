/*
 * Exercises the page stack: pushing, popping, replacing the bottom page, cutting back to an index,
 * the back key and the close button. Two kinds of evidence are used: the journal, which gives the
 * order of the calls a page receives, and the state of pages and pools after Settle. A pop or a
 * replacement may have to wait for an interstitial while the stack goes on changing, so several
 * tests push or pop during that wait and then let it end. Where no gate or ad is ready, the same
 * calls complete at once.
 */
#include <gtest/gtest.h>

#include "../ads/FakeAdUnits.h"
#include "PageTestWorld.h"
#include "app/ads/AdsController.h"
#include "app/page_framework/InterAdGate.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"
#include "sdk/network_a/AppStateEventNotifier.h"

using namespace PageTests;
using Strings = std::vector<std::string>;

namespace {

// A press and a release of the back key before the next frame.
void PressBack() {
    // The caller has to run a frame afterwards for the controller to see the key.
    Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
    Engine::Input::PushKeyUp(Engine::KeyCode::Escape);
}

class PageStackTest : public ::testing::Test {
protected:
    PageTestWorld world;
    UI::UIPagesController& stack() { return *world.controller; }
};

// An ads controller in the world with one loaded interstitial, which stays on
// screen until the test finishes it.
struct ReadyInterstitial {
    // Members are destroyed after the destructor body, in reverse order, so this gate outlives
    // both the notifier's removal and the ad unit.
    AdsTests::InstalledInterAdGate gate;
    std::shared_ptr<AdsTests::FakeInterAd> unit = std::make_shared<AdsTests::FakeInterAd>("Inter");

    explicit ReadyInterstitial(PageTestWorld& world) {
        NetworkA::IAppStateNotifier::Install(std::make_shared<NetworkA::AppStateEventNotifier>());
        auto& object = world.host.scene().CreateObject("AdsController");
        // Settings and overlay are handed over while the object is inactive; it is switched on
        // once both are in place.
        object.SetActive(false);
        auto& ads = object.AddComponent<Ads::AdsController>();
        ads.SetAdSettings(std::make_shared<const Ads::GeneralAdSettings>(false, 5.0f, nullptr, nullptr, nullptr));
        ads.SetBlockingOverlay(std::make_unique<AdsTests::FakeOverlay>());
        object.SetActive(true);
        unit->loaded = true;
        ads.interAdWaterfall().AddLastToWaterfall(unit);
    }
    // The notifier is installed through a static call, so it has to be taken out again or it would
    // stay for the next test.
    ~ReadyInterstitial() { NetworkA::IAppStateNotifier::Install(nullptr); }

    bool OnScreen() const { return unit->HasPendingShow(); }
    void Close() { unit->Finish(Ads::AdsResult::Watched); }
};

// On screen and touchable: a hide that has started lets taps through.
bool Shown(UI::UIBasePage& page) {
    // A page stays active while its hide animation runs, so activeSelf alone would count a leaving
    // page as shown. The page must carry a CanvasGroup, as the result is used without a check.
    return page.gameObject().activeSelf() && page.GetComponent<Engine::CanvasGroup>()->blocksRaycasts();
}

// Starts with the slide page it hands out; the controller asks for it on its first frame.
class SlideStartFiller : public UI::BaseFiller<SlidePage> {
    ENGINE_COMPONENT(SlideStartFiller)
public:
    SlidePage& GetFreeWithFillData() override {
        SlidePage& page = RequirePool().GetFree();
        // The controller fetches this page itself, without TakeSlide, so the label for the journal
        // has to be set here.
        page.label = "S";
        return page;
    }
};
ENGINE_DEFINE_COMPONENT(SlideStartFiller)

TEST_F(PageStackTest, PushHidesTheSimplePageBeneathAndPopShowsItAgain) {
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    world.Settle();
    SlidePage& b = world.TakeSlide("B");
    // Drops the entries of A's push, so that the comparison covers B's push alone.
    world.entries.clear();
    stack().ShowPageLast(b);
    // On a plain push the page enters the stack first and is then shown, with the page it covers
    // as its argument. A replacement reports these two the other way round.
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
    // Leaving the stack and returning to the pool are separate moments: B has already had its exit
    // call, but stays out of the free list while it animates.
    EXPECT_EQ(world.slidePool->FreeCount(), 0u) << "B goes back only when its hide animation ends";
    SlidePage& other = world.TakeSlide("C");
    EXPECT_NE(&other, &b) << "a page still hiding is never handed out";
    world.Settle();
    // The one free page is B; C was taken in the meantime and is still held by the test.
    EXPECT_EQ(world.slidePool->FreeCount(), 1u);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(b.GetCanvas(), nullptr);
}

// The stack knows no ads layer: a pop that calls for an interstitial waits for whatever
// gate is installed, and completes once the gate says the ad is over.
struct HeldGate final : UI::InterAdGate {
    std::function<void()> pending;
    // Keeps the callback instead of running it, so the test decides when the ad is over.
    void ShowInterAd(std::function<void()> done) override { pending = std::move(done); }
};

TEST_F(PageStackTest, APopThatCallsForAnInterstitialWaitsForTheInstalledGate) {
    auto gate = std::make_shared<HeldGate>();
    UI::InterAdGate::Install(gate);
    stack().ShowPageLast(world.TakeSlide("A"));
    SlidePage& b = world.TakeSlide("B");
    stack().ShowPageLast(b);
    world.Settle();
    stack().HideLastState();
    EXPECT_EQ(world.StackLabels(), (Strings{"A", "B"})) << "the pop waits for the gate";
    ASSERT_TRUE(gate->pending);
    // Running the callback completes the pop within this call; the stack is checked before another
    // frame runs.
    gate->pending();
    EXPECT_EQ(world.StackLabels(), (Strings{"A"}));

    world.Settle();
    SlidePage& c = world.TakeSlide("C");
    c.IsShowInterAdAfterHide = false;  // a page that calls for no interstitial never asks the gate
    stack().ShowPageLast(c);
    world.Settle();
    // The callback of the first pop is still stored here. Without clearing it, the check below
    // could not tell whether the second pop asked the gate.
    gate->pending = nullptr;
    stack().HideLastState();
    EXPECT_FALSE(gate->pending);
    EXPECT_EQ(world.StackLabels(), (Strings{"A"}));
    // Install is static, so the gate is removed to keep it from holding up pops in later tests.
    UI::InterAdGate::Install(nullptr);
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
    // D is still fading out at this point and keeps its canvas until that ends, so it is drawn
    // above A throughout the fade.
    EXPECT_GT(world.CanvasOrderOf(d), world.CanvasOrderOf(a));
}

TEST_F(PageStackTest, ReplacingTheBottomPageShowsFirstThenRemoves) {
    SlidePage& s = world.TakeSlide("S");
    stack().ShowPageAndInsertAtIndex(s, 0);  // an empty stack: a plain push
    world.Settle();
    SlidePage& m = world.TakeSlide("M");
    world.entries.clear();
    stack().ShowPageAndInsertAtIndex(m, 0);
    // The new page gets its calls before the old one leaves. S has no hide entry: it is covered by
    // M and receives just the exit.
    EXPECT_EQ(world.entries, (Strings{"M.show(S)", "M.enter", "S.exit"}));
    EXPECT_EQ(world.StackLabels(), (Strings{"M"}));
}

TEST_F(PageStackTest, ResetToIndexHidesOnlyTheTopAndExitsInStackOrder) {
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    stack().ShowPageLast(world.TakeSlide("B"));
    stack().ShowPageLast(world.TakeSlide("C"));
    world.Settle();
    world.entries.clear();
    // The index is the number of pages to keep: with A, B, C and index 1, A stays. C is told to
    // hide with A as the page that becomes the top, while B was already covered and needs no hide.
    stack().HideLastStateAndResetToIndex(1);
    EXPECT_EQ(world.entries, (Strings{"C.hide(A)", "B.exit", "C.exit"}));
    EXPECT_EQ(world.StackLabels(), (Strings{"A"}));
    world.entries.clear();
    stack().HideLastStateAndResetToIndex(-3);  // treated as 0: the stack is emptied
    // The journal writes "-" for a null page: nothing is left beneath A.
    EXPECT_EQ(world.entries, (Strings{"A.hide(-)", "A.exit"}));
    EXPECT_EQ(stack().Count(), 0u);
}

TEST_F(PageStackTest, RequestsOutsideTheirPreconditionsAreIgnoredWithAWarning) {
    stack().HideLastState();
    SlidePage& a = world.TakeSlide("A");
    // With an empty stack 0 is the sole valid index, so both 3 and -1 are refused. The refused
    // page stays usable and is pushed further down.
    stack().ShowPageAndInsertAtIndex(a, 3);
    stack().ShowPageAndInsertAtIndex(a, -1);
    EXPECT_EQ(stack().Count(), 0u);
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "empty page stack"));
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "index 3 is outside 0..0"));

    SlidePage& b = world.TakeSlide("B");
    stack().ShowPageLast(a);
    stack().ShowPageLast(b);
    world.Settle();
    world.entries.clear();
    // An index equal to the count would keep both pages, so the call is refused; it does not count
    // as a plain pop of the top page.
    stack().HideLastStateAndResetToIndex(2);  // not below the count: nothing to cut
    stack().ShowPageLast(a);                  // already in the stack, below the top
    stack().ShowPageLast(b);                  // already the top
    stack().ShowPageAndInsertAtIndex(a, 0);
    EXPECT_EQ(world.entries, Strings{});
    EXPECT_EQ(world.StackLabels(), (Strings{"A", "B"}));
    EXPECT_TRUE(Shown(b)) << "the top page was not hidden";
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "index 2 is not below the page count 2"));
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "already in the page stack"));

    // Two pops are enough to empty the stack, which shows that the refused pushes left no second
    // entry for A or B.
    stack().HideLastState();
    stack().HideLastState();
    world.Settle();
    EXPECT_EQ(stack().Count(), 0u);
    EXPECT_FALSE(a.IsInStack());
    EXPECT_FALSE(b.IsInStack());
    EXPECT_EQ(world.slidePool->FreeCount(), 2u) << "each page went back to its pool once";
}

TEST(PageStackAdTest, PopWaitsForTheInterstitialAndActsOnThePageItPopped) {
    // Which page is popped while the ad is on screen and which is pushed meanwhile;
    // the pushed page stays on top and shown, the page beneath shows only under an overlay.
    struct Case {
        const char* name;
        bool poppedIsOverlay;
        bool pushedIsOverlay;
    };
    for (const Case& c :
         {Case{"slide popped, slide pushed", false, false}, Case{"slide popped, overlay pushed", false, true},
          Case{"overlay popped, slide pushed", true, false}, Case{"overlay popped, overlay pushed", true, true}}) {
        SCOPED_TRACE(c.name);
        PageTestWorld w;
        ReadyInterstitial ad(w);
        UI::UIPagesController& pages = *w.controller;
        SlidePage& a = w.TakeSlide("A");
        pages.ShowPageLast(a);
        // The cast gives both arms a common type, as SlidePage and FadePage do not convert to each
        // other.
        UI::UIBasePage& b = c.poppedIsOverlay ? static_cast<UI::UIBasePage&>(w.TakeFade("B")) : w.TakeSlide("B");
        pages.ShowPageLast(b);
        w.Settle();
        // B comes from either pool depending on the case, so the two counts are added together.
        const std::size_t freeBefore = w.slidePool->FreeCount() + w.fadePool->FreeCount();

        pages.HideLastState();
        ASSERT_TRUE(ad.OnScreen());
        EXPECT_EQ(w.StackLabels(), (Strings{"A", "B"})) << "the stack waits for the ad";
        UI::UIBasePage& x = c.pushedIsOverlay ? static_cast<UI::UIBasePage&>(w.TakeFade("X")) : w.TakeSlide("X");
        // X now lies above B, the page waiting to be popped. When the ad closes, B has to be taken
        // out from the middle, turning A, B, X into A, X; popping whatever is on top would remove
        // X.
        pages.ShowPageLast(x);  // e.g. the dialogue's "Yes" opening the next page
        ad.Close();
        w.Settle();

        EXPECT_EQ(w.StackLabels(), (Strings{"A", "X"}));
        EXPECT_TRUE(x.IsInStack());
        EXPECT_TRUE(Shown(x)) << "the page pushed meanwhile stays shown on top";
        EXPECT_GT(w.CanvasOrderOf(x), w.CanvasOrderOf(a));
        EXPECT_FALSE(b.IsInStack());
        EXPECT_FALSE(b.gameObject().activeSelf());
        EXPECT_EQ(b.GetCanvas(), nullptr);
        EXPECT_EQ(w.slidePool->FreeCount() + w.fadePool->FreeCount(), freeBefore + 1) << "B is back in its pool";
        // B's removal must not simply show the page below it: A is visible under an overlay X, but
        // stays hidden under a slide X.
        EXPECT_EQ(Shown(a), c.pushedIsOverlay);

        pages.HideLastState();  // the cool-down runs: no ad, at once
        w.Settle();
        EXPECT_EQ(w.StackLabels(), (Strings{"A"}));
        EXPECT_TRUE(Shown(a));
    }
}

TEST_F(PageStackTest, APopThatAlreadyHappenedIsNotRepeatedWhenItsInterstitialCloses) {
    ReadyInterstitial ad(world);
    SlidePage& a = world.TakeSlide("A");
    stack().ShowPageLast(a);
    stack().ShowPageLast(world.TakeSlide("B"));
    world.Settle();
    stack().HideLastState();
    ASSERT_TRUE(ad.OnScreen());
    world.entries.clear();
    stack().HideLastState();  // an ad is on screen: no second one, the pop completes at once
    EXPECT_EQ(world.entries, (Strings{"B.hide(A)", "B.exit"}));
    // This ends the wait of the first request, which was meant for B. B has already left, so the
    // request does nothing; taking the current top instead would remove A.
    ad.Close();
    EXPECT_EQ(world.entries, (Strings{"B.hide(A)", "B.exit"}));
    EXPECT_EQ(world.StackLabels(), (Strings{"A"}));
}

TEST_F(PageStackTest, ReplacementWaitsForTheInterstitialAndKeepsAPagePushedMeanwhile) {
    ReadyInterstitial ad(world);
    SlidePage& s = world.TakeSlide("S");
    stack().ShowPageLast(s);
    world.Settle();
    SlidePage& m = world.TakeSlide("M");
    // S stays in the stack until the ad is over and M is not yet part of it, so a push made
    // meanwhile lands on S.
    stack().ShowPageAndInsertAtIndex(m, 0);
    ASSERT_TRUE(ad.OnScreen());
    EXPECT_EQ(world.StackLabels(), (Strings{"S"}));
    EXPECT_FALSE(m.IsInStack());
    SlidePage& x = world.TakeSlide("X");
    stack().ShowPageLast(x);
    ad.Close();
    world.Settle();
    // M takes the place of S at index 0, beneath X, although X was not there when the replacement
    // was requested.
    EXPECT_EQ(world.StackLabels(), (Strings{"M", "X"}));
    EXPECT_TRUE(Shown(x));
    EXPECT_TRUE(m.IsInStack());
    EXPECT_FALSE(m.gameObject().activeSelf()) << "M lies under a full-screen page";
    EXPECT_FALSE(s.IsInStack());
    EXPECT_EQ(world.slidePool->FreeCount(), 1u) << "S is back in its pool";

    // M entered the stack while covered, so this pop is the first time it has to appear.
    stack().HideLastState();
    world.Settle();
    EXPECT_EQ(world.StackLabels(), (Strings{"M"}));
    EXPECT_TRUE(Shown(m));
}

TEST(PageStackAdTest, StartPageAndPushesNeverAskForAnInterstitialButTheReplacementDoes) {
    // The first frame is held back so that the start page filler can be set before the controller
    // starts.
    PageTestWorld world(false);
    ReadyInterstitial ad(world);
    auto& filler = world.slidePool->gameObject().AddComponent<SlideStartFiller>();
    world.controller->startPageFiller = &filler;
    world.host.RunFrames(1);
    EXPECT_EQ(world.StackLabels(), (Strings{"S"}));
    SlidePage& a = world.TakeSlide("A");
    world.controller->ShowPageLast(a);  // S is marked for an interstitial; a push asks for none
    // Two pushes have happened by now, the start page's and A's, and neither has shown the ad.
    EXPECT_EQ(ad.unit->showCount, 0);
    world.Settle();
    world.controller->HideLastState();
    ASSERT_TRUE(ad.OnScreen());
    ad.Close();
    world.Settle();

    // The start page's own way on: the main menu takes its place after an interstitial.
    ad.unit->loaded = true;
    world.host.Advance(6);  // past the cool-down
    SlidePage& m = world.TakeSlide("M");
    world.controller->ShowPageAndInsertAtIndex(m, 0);
    // One show came from popping A and one from replacing S. The replacement asks although S is
    // the bottom page.
    EXPECT_EQ(ad.unit->showCount, 2);
    EXPECT_EQ(world.StackLabels(), (Strings{"S"}));
    ad.Close();
    world.Settle();
    EXPECT_EQ(world.StackLabels(), (Strings{"M"}));
    EXPECT_TRUE(Shown(m));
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
    // This press and the next each break one condition while the stack holds two pages, so a pop
    // would point to the condition that was not kept.
    b.IsHideByEscape = false;
    PressBack();
    world.host.RunFrames(1);
    EXPECT_EQ(stack().Count(), 2u);

    b.IsHideByEscape = true;
    Engine::Time::SetTimeScale(0);  // a full-screen ad is on screen
    PressBack();
    world.host.RunFrames(1);
    EXPECT_EQ(stack().Count(), 2u);

    // The time scale is the one thing that differs from the refused press before, so it alone
    // decides here. It is also set through a static call and has to be put back to 1.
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
    // 99 is a count the stack cannot have here, so a handler that was not called would be noticed.
    std::size_t countSeenByEvent = 99;
    b.OnBackButtonClick.SubscribeUnbound([&] { countSeenByEvent = stack().Count(); });
    b.backButton->Press();
    // B has already left the stack when its event is raised, yet the subscriber is still reached.
    // The page's events therefore must not be cleared as part of the pop itself, but later, before
    // the page is used again.
    EXPECT_EQ(countSeenByEvent, 1u) << "the pop ran before the page's event";
    world.Settle();
    SlidePage& again = world.TakeSlide("B2");
    EXPECT_EQ(&again, &b) << "the same page object comes back from the pool";
    EXPECT_FALSE(again.OnBackButtonClick.HasSubscribers()) << "a reused page starts with no subscribers";
}

}  // namespace

TEST_F(PageStackTest, APageDestroyedInTheStackIsDroppedBeforeTheNextPopOrBackKey) {
    SlidePage& a = world.TakeSlide("A");
    SlidePage& b = world.TakeSlide("B");
    SlidePage& c = world.TakeSlide("C");
    stack().ShowPageLast(a);
    stack().ShowPageLast(b);
    stack().ShowPageLast(c);
    world.Settle();
    // Nothing tells the stack about this, so its entry for C stays until a later request looks at
    // the pages.
    world.host.scene().Destroy(c.gameObject());  // the top page goes while in the stack
    world.Settle();

    PressBack();
    world.Settle();
    // The dead entry has to go before the top is chosen: A, B, C becomes A, B, and then B is
    // popped. Counting C as the top would leave B on screen.
    EXPECT_EQ(world.StackLabels(), (Strings{"A"})) << "the back key pops the live top page, not the gone one";
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "destroyed page(s) left the page stack"));

    world.host.scene().Destroy(a.gameObject());
    world.Settle();
    // The warning path for an empty stack applies after the clean-up: A's entry is dropped first,
    // which leaves no page to hide.
    stack().HideLastState();  // only a gone page is left: nothing to pop
    EXPECT_EQ(stack().Count(), 0u);
}
