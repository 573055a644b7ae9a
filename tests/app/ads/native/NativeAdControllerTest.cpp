#include <gtest/gtest.h>

#include "NativeAdsWorld.h"

namespace {

using Ads::NativeAdLoadingOption;
using NativeAdsTesting::NativeAdsWorld;

TEST(NativeAdControllerTest, WithoutAContainerOneAdIsLoadedAndWaitsAndTheNextLoadFollowsItsHandOver) {
    // The script has a single entry, yet the second request below fills as well, so one entry
    // serves more than one load.
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"]}}})");
    world.Advance(10);
    EXPECT_EQ(world.networkA->NativeLoadRequests(), std::vector<std::string>{"native-id"});
    // The pool size is left at its default of 3, but a single waiting ad is enough to stop the
    // requests.
    EXPECT_EQ(world.native().FreeLoadedCount(), 1u) << "one ad waits and nothing more is asked for";

    auto& card = world.Card("List");
    world.Frames(3);
    EXPECT_TRUE(card.IsFilled());
    EXPECT_TRUE(card.gameObject().activeSelf());
    // The second ad finds no free card and waits, so the count rests at 2 however much of these
    // two seconds is left.
    world.Advance(2);
    EXPECT_EQ(world.NativeLoads(), 2u) << "the hand-over started the next load";
    EXPECT_EQ(world.native().FreeLoadedCount(), 1u);
}

TEST(NativeAdControllerTest, TheLastRegisteredContainerIsServedFirstAndOneThatGoesWhileWaitingLosesNoAd) {
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"], "delayMs": 500}}})");
    auto& first = world.Card("First");
    auto& gone = world.Card("Gone");
    auto& last = world.Card("Last");
    world.Frames(2);
    EXPECT_EQ(world.native().FreeContainerCount(), 3u);
    for (auto* card : {&first, &gone, &last}) EXPECT_FALSE(card->gameObject().activeSelf()) << "hidden while waiting";

    world.host.scene().Destroy(gone.gameObject());
    world.Frames(1);
    EXPECT_EQ(world.native().FreeContainerCount(), 2u);

    // Loads take 0.5 s and follow one another, so answers fall about 0.5, 1.0 and 1.5 s after the
    // first request. The checks after 0.7 and 1.4 s land between them: one card is filled, then
    // both, with the third load still in flight and no ad free.
    world.Advance(0.7);
    EXPECT_TRUE(last.IsFilled()) << "the most recently registered container";
    EXPECT_FALSE(first.IsFilled());
    world.Advance(0.7);
    EXPECT_TRUE(first.IsFilled()) << "the ad loaded right after goes to the other one";
    EXPECT_EQ(world.native().FreeContainerCount(), 0u);
    EXPECT_EQ(world.native().FreeLoadedCount(), 0u);
    world.Advance(1);
    EXPECT_EQ(world.native().FreeLoadedCount(), 1u) << "no ad was spent on the container that went";
    EXPECT_EQ(world.NativeLoads(), 3u);
}

TEST(NativeAdControllerTest, APoolOfNoneRequestsNothingAndEveryContainerStaysHidden) {
    // The script would fill a request, so the zero count below comes from the pool size of 0
    // alone.
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"]}}})", 0);
    // SetVisibility hides through alpha, which is why the hidden state is read from the
    // CanvasGroup and not from the active flag.
    auto& card = world.Card("List", NativeAdLoadingOption::SetVisibility);
    world.Advance(5);
    EXPECT_EQ(world.NativeLoads(), 0u);
    EXPECT_FALSE(card.IsFilled());
    EXPECT_EQ(card.gameObject().GetComponent<Engine::CanvasGroup>()->alpha(), 0.0f);
}

TEST(NativeAdControllerTest, FailedLoadsBackOffAndLogAndNoFillStopsNativeAdsForTheRun) {
    // Codes 2 and 0 lead to another request; code 3 is the answer that counts as no fill.
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": [
        {"error": 2, "message": "Network error"}, {"error": 0, "message": "Internal"}, "fill",
        {"error": 3, "message": "No ad to show"}]}}})");
    auto& first = world.Card("First");
    ASSERT_GE(world.UntilNextLoad(), 0) << "the first request";
    // Each request follows the failure before it after 2 s and 4 s (and a frame or
    // two for the reports to reach the main loop).
    EXPECT_NEAR(world.UntilNextLoad(), 2.0, 0.1);
    EXPECT_NEAR(world.UntilNextLoad(), 4.0, 0.1);
    world.Frames(3);
    EXPECT_EQ(world.LogLines("Admob native ad LoadAdError message is Network error"), 1u);
    EXPECT_EQ(world.LogLines("Admob native ad LoadAdError message is Internal"), 1u);
    EXPECT_TRUE(first.IsFilled()) << "the third load, after 4 s, filled";
    EXPECT_EQ(world.NativeLoads(), 4u) << "and the hand-over sent the fourth at once";
    EXPECT_EQ(world.native().RetryDelayer().RetryAttempt(), 0) << "a load that fills resets the back-off";

    // The fourth answers no fill.
    auto& second = world.Card("Second");
    // The back-off was reset by the fill, so a retry would come after about 2 s. Thirty seconds
    // without a fifth request show that none is planned.
    world.Advance(30);
    EXPECT_TRUE(world.native().IsRecieveNoFill());
    EXPECT_EQ(world.NativeLoads(), 4u);
    EXPECT_EQ(world.LogLines("Admob native ad LoadAdError message is No ad to show"), 1u);
    EXPECT_FALSE(second.IsFilled());
    EXPECT_FALSE(second.gameObject().activeSelf()) << "hidden for the rest of the run";
}

TEST(NativeAdControllerTest, TheControllerReleasedWhileALoadIsInFlightIsNotTouchedByTheAnswer) {
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"], "delayMs": 300}}})");
    // Six frames reach the first request, and the 300 ms delay keeps its answer outstanding. The
    // two assertions confirm that the load is in flight before the controller is destroyed.
    world.Frames(6);
    ASSERT_EQ(world.NativeLoads(), 1u);
    ASSERT_TRUE(world.native().IsLoading());
    // The ads controller and with it network A's units go while the SDK works.
    world.host.scene().Destroy(world.controller->gameObject());
    world.Frames(1);
    world.Advance(1);
    EXPECT_TRUE(world.networkA->LiveNativeAds().empty()) << "the answer found nobody and its ad went";
    auto& card = world.Card("Late");
    world.Frames(3);
    EXPECT_FALSE(card.IsFilled()) << "a container made with no ads controller waits quietly";
}

TEST(NativeAdControllerTest, TheReleasedLoaderOfAFailedLoadAndTheBackOffEndInNothing) {
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": [{"error": 2, "message": "Network error"}]}}})");
    world.Frames(8);
    ASSERT_EQ(world.NativeLoads(), 1u);
    world.host.scene().Destroy(world.controller->gameObject());
    // The first retry would fall due about 2 s after the failure, well inside these ten seconds.
    world.Advance(10);
    EXPECT_EQ(world.NativeLoads(), 1u) << "the retry of a controller that went is dropped";
}

}  // namespace
