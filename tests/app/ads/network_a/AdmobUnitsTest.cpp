#include <gtest/gtest.h>

#include <vector>

#include "../StandInWorld.h"
#include "app/ads/network_a/AdmobController.h"
#include "app/ads/settings/AdmobKeys.h"
#include "engine/core/Time.h"

namespace {

using Ads::AdsResult;
using NetworkA::FullScreenFormat;
using Results = std::vector<AdsResult>;

// None of the five identifiers is empty, so no unit is switched off; the test for switched-off
// units builds its own parameters.
std::shared_ptr<const Ads::AdmobParameters> Keys() {
    return std::make_shared<const Ads::AdmobParameters>(
        Ads::AdmobKeys{"banner-id", "inter-id", "reward-id", "native-id", "appopen-id"}, 3, 0);
}

// The base is built from the profile before the controller is created, and the controller, being a
// member, is destroyed before the base.
struct AdmobWorld : AdsTests::StandInWorld {
    explicit AdmobWorld(const std::string& profileJson, bool isTest = false) : StandInWorld(profileJson) {
        admob = Admob::AdmobController::Create(Keys(), isTest);
    }
    // When this returns, the answer to the first load has arrived as well, so a test that wants to
    // hear of that load has to subscribe before the call.
    void Start() {
        admob->Initialize();
        // The SDK's report, the first loads and their answers: a frame each.
        Frames(4);
    }
    // Matches a part of the text and counts an entry once, so a message's fixed beginning finds it
    // whatever follows.
    std::size_t LogLines(const std::string& text) {
        std::size_t count = 0;
        for (const auto& entry : host.log().Entries())
            if (entry.text.find(text) != std::string::npos) ++count;
        return count;
    }
    // An empty format stands for the banner, which is not a full-screen format.
    std::size_t Loads(std::optional<FullScreenFormat> format) const { return networkA->LoadRequests(format).size(); }
    // Seconds of clock time until the next load request of the format (frames of
    // lag included), or a negative number if none comes within `limit`.
    double UntilNextLoad(std::optional<FullScreenFormat> format, double limit = 20) {
        // Only requests made after this point count, so call this right after the request or
        // failure the wait belongs to. A call made later would measure too short a wait.
        const std::size_t before = Loads(format);
        const auto start = host.clock().Now();
        while (Engine::ToSeconds(host.clock().Now() - start) < limit) {
            Frames(1);
            if (Loads(format) > before) return Engine::ToSeconds(host.clock().Now() - start);
        }
        // A negative result lies far outside the tolerance of the waits the tests expect, so a
        // missing request fails the comparison instead of hanging the test.
        return -1;
    }

    std::shared_ptr<Admob::AdmobController> admob;
};

TEST(AdmobUnitsTest, NothingIsRequestedBeforeTheSdkIsReadyAndThenEveryUnitLoadsOnce) {
    AdmobWorld world(R"({"networkA": {"initialize": {"delayMs": 500}}})");
    world.admob->InterAd->LoadAd();  // before initialisation: refused
    world.admob->Initialize();
    // 0.4 s is short of the 500 ms delay; the 0.2 s added below makes 0.6 s, which is past it.
    world.Advance(0.4);
    EXPECT_FALSE(world.admob->IsInitialized());
    EXPECT_EQ(world.Loads(FullScreenFormat::Interstitial), 0u);
    world.Advance(0.2);
    EXPECT_TRUE(world.admob->IsInitialized());
    // Exactly one request per format also shows that the early LoadAd was dropped, not kept and
    // sent as a second request.
    for (auto format : {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded, FullScreenFormat::AppOpen})
        EXPECT_EQ(world.Loads(format), 1u);
    EXPECT_EQ(world.Loads(std::nullopt), 1u) << "one banner view";
}

TEST(AdmobUnitsTest, FailedLoadsBackOffTwoFourEightEightAndASuccessResetsTheBackOff) {
    // The answers are used in order: requests 1 to 3 fail, request 4 fills, and request 5, made
    // when the shown ad closes, fails again.
    AdmobWorld world(R"({"networkA": {"interstitial": {"loads": [
        {"error": 2, "message": "Network error"}, {"error": 2, "message": "Network error"},
        {"error": 2, "message": "Network error"}, "fill", {"error": 2, "message": "Network error"}]}}})");
    world.Start();
    // The loop below measures from here, so the first request must be out and no retry may have
    // happened yet.
    ASSERT_EQ(world.Loads(FullScreenFormat::Interstitial), 1u);
    // Each request follows the failure of the one before after 2 s, 4 s and 8 s
    // (and a frame or two for the report to reach the main loop).
    for (double wait : {2.0, 4.0, 8.0}) EXPECT_NEAR(world.UntilNextLoad(FullScreenFormat::Interstitial), wait, 0.1);
    world.Frames(2);
    EXPECT_TRUE(world.admob->InterAd->IsLoaded()) << "the fourth request filled";
    EXPECT_EQ(world.LogLines("Admob inter ad LoadAdError message is Network error"), 3u);

    // A show ends and the next request fails: the wait is 2 s again.
    Results results;
    world.admob->InterAd->ShowAd([&](AdsResult r) { results.push_back(r); });
    world.Frames(1);
    // The profile names no way for the show to end, so the ad stays up until its button is tapped.
    ASSERT_TRUE(world.Tap("Close ad"));
    world.Frames(1);
    EXPECT_EQ(results, Results{AdsResult::Watched});
    EXPECT_EQ(world.Loads(FullScreenFormat::Interstitial), 5u) << "a new request as the ad closed";
    // Three failures had already raised the wait to 8 s, so a wait of 2 s here can only come from
    // a reset.
    EXPECT_NEAR(world.UntilNextLoad(FullScreenFormat::Interstitial), 2.0, 0.1);
}

TEST(AdmobUnitsTest, EndlessFailuresRetryEveryEightSecondsFromTheThirdWaitOn) {
    // The list holds a single answer, and it serves the later requests too, so this unit fails for
    // as long as the test runs.
    AdmobWorld world(R"({"networkA": {"rewarded": {"loads": [{"error": 0, "message": "Internal"}]}}})");
    world.Start();
    for (double wait : {2.0, 4.0, 8.0, 8.0, 8.0, 8.0})
        EXPECT_NEAR(world.UntilNextLoad(FullScreenFormat::Rewarded), wait, 0.1);
    // Six waits have passed and the next is still 8000 ms: the doubling from 2 s stops at 8 s and
    // does not go on to 16 s.
    EXPECT_EQ(world.admob->RewardAd->RetryDelayer().NextWaitMilliseconds(), 8000);
}

TEST(AdmobUnitsTest, NoFillStopsTheUnitForTheRunWithOneLogLine) {
    // Code 3 is the one that ends loading; the codes 0, 1 and 2 used in the other tests lead to a
    // retry.
    AdmobWorld world(R"({"networkA": {"interstitial": {"loads": [{"error": 3, "message": "No ad to show"}]}}})");
    world.Start();
    // A unit that backed off would have asked again after about 2, 6, 14 and 22 s, all within
    // these 30 s.
    world.Advance(30);
    EXPECT_EQ(world.Loads(FullScreenFormat::Interstitial), 1u);
    EXPECT_TRUE(world.admob->InterAd->IsRecieveNoFill());
    EXPECT_FALSE(world.admob->InterAd->IsLoaded());
    // The text is cut before the message, so a second failure line would be counted even if it
    // gave another reason.
    EXPECT_EQ(world.LogLines("Admob inter ad LoadAdError message is"), 1u);
    EXPECT_TRUE(world.host.log().Contains("Admob inter ad LoadAdError message is No ad to show"));
    Results results;
    world.admob->InterAd->ShowAd([&](AdsResult r) { results.push_back(r); });
    // No frame has run since ShowAd, so the result cannot have come through the main loop.
    EXPECT_EQ(results, Results{AdsResult::NotReady}) << "at once, inside the call";
}

TEST(AdmobUnitsTest, AShowEndsWithOneResultOnTheMainLoopAndANewRequestAtOnce) {
    struct Case {
        const char* name;
        const char* format;
        const char* show;
        AdsResult result;
    };
    // A rewarded ad closed before its reward is expected to give Watched too, so this result alone
    // does not tell whether the reward was earned.
    const Case cases[] = {
        {"closed interstitial", "interstitial", "close", AdsResult::Watched},
        {"interstitial that fails to present", "interstitial", "fail", AdsResult::Error},
        {"rewarded closed before the reward", "rewarded", "close-before-reward", AdsResult::Watched},
        {"rewarded, reward earned and then closed", "rewarded", "reward-then-close", AdsResult::Watched},
        {"app-open closed", "appOpen", "close", AdsResult::Watched},
    };
    for (const Case& c : cases) {
        // The first case becomes {"networkA": {"interstitial": {"loads": ["fill"], "show":
        // "close", "showMs": 1000}}}.
        AdmobWorld world(std::string(R"({"networkA": {")") + c.format + R"(": {"loads": ["fill"], "show": ")" + c.show +
                         R"(", "showMs": 1000}}})");
        world.Start();
        Ads::IInterAd* inter = world.admob->InterAd.get();
        Ads::IRewardAd* reward = world.admob->RewardAd.get();
        Ads::IAppOpenAd* appOpen = world.admob->AppOpenAd.get();
        const std::string format = c.format;
        const auto sdkFormat = format == "interstitial" ? FullScreenFormat::Interstitial
                               : format == "rewarded"   ? FullScreenFormat::Rewarded
                                                        : FullScreenFormat::AppOpen;
        Results results;
        std::vector<std::thread::id> threads;
        // Keeps the thread of a result next to the result itself. The test's own thread runs the
        // frames, so it stands for the main loop in the check below.
        auto record = [&](AdsResult r) {
            results.push_back(r);
            threads.push_back(std::this_thread::get_id());
        };
        if (format == "interstitial") {
            ASSERT_TRUE(inter->IsLoaded()) << c.name;
            inter->ShowAd(record);
        } else if (format == "rewarded") {
            ASSERT_TRUE(reward->IsLoaded()) << c.name;
            reward->ShowAd(record);
        } else {
            ASSERT_TRUE(appOpen->IsLoaded()) << c.name;
            appOpen->ShowAd(record);
        }
        // Twice the 1000 ms of the show, which leaves room for the end to be reported and for the
        // next request to go out.
        world.Advance(2);
        EXPECT_EQ(results, Results{c.result}) << c.name;
        // The list must hold exactly one entry, so this fails for a second call as well as for a
        // call from another thread.
        EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()}) << c.name;
        EXPECT_EQ(world.Loads(sdkFormat), 2u) << c.name << ": the next ad is requested";
        EXPECT_FALSE(world.Shows("Test ad: network A")) << c.name;
    }
}

TEST(AdmobUnitsTest, AnAbandonedShowDropsItsAdAndLoadsAnewAndALateCloseOfTheOldAdChangesNothing) {
    AdmobWorld world(R"({"networkA": {"interstitial": {"loads": ["fill"], "show": "user"}}})");
    world.Start();
    Results results;
    world.admob->InterAd->ShowAd([&](AdsResult r) { results.push_back(r); });
    world.Frames(1);
    // No frame runs between this tap and AbandonShow, and that order is the point of the test: the
    // close is reported only after the unit has given the ad up.
    ASSERT_TRUE(world.Tap("Close ad"));  // the close is on its way to the main loop
    world.admob->InterAd->AbandonShow();
    EXPECT_EQ(world.Loads(FullScreenFormat::Interstitial), 2u) << "a new request at once";
    // Enough frames for both the late close and the fill of the new request to arrive.
    world.Frames(3);
    EXPECT_TRUE(results.empty()) << "the abandoned show's callback reaches nobody";
    EXPECT_TRUE(world.admob->InterAd->IsLoaded()) << "the old ad's close must not destroy the new one";
    // Still two: the late close did not count as the end of a show, which would have asked for a
    // third ad.
    EXPECT_EQ(world.Loads(FullScreenFormat::Interstitial), 2u);

    // The unit must remain usable, so a second show has to deliver its own result once.
    world.admob->InterAd->ShowAd([&](AdsResult r) { results.push_back(r); });
    world.Frames(1);
    ASSERT_TRUE(world.Tap("Close ad"));
    world.Frames(2);
    EXPECT_EQ(results, Results{AdsResult::Watched});
}

TEST(AdmobUnitsTest, TheRewardedAdCountsDownOnTheUnscaledClockWhileTimeIsFrozen) {
    AdmobWorld world(R"({"networkA": {"rewarded": {"loads": ["fill"], "show": "user", "showMs": 3000}}})");
    world.Start();
    Results results;
    // Scaled time stands still from here on, so a countdown that used it would stay at 3 s.
    Engine::Time::SetTimeScale(0);
    world.admob->RewardAd->ShowAd([&](AdsResult r) { results.push_back(r); });
    world.Frames(1);
    EXPECT_TRUE(world.Shows("Test ad: network A, rewarded"));
    EXPECT_TRUE(world.Shows("Reward in 3 s"));
    world.Advance(1.5);
    // After 1.5 s of 3 s, 1.5 s are left, and the label shows them rounded up to 2.
    EXPECT_TRUE(world.Shows("Reward in 2 s"));
    // Brings the total to 3.1 s, just past the 3000 ms of the countdown, while the ad is still
    // open.
    world.Advance(1.6);
    EXPECT_EQ(results, Results{AdsResult::Watched}) << "the reward is reported at once";
    ASSERT_TRUE(world.Tap("Close ad"));
    world.Frames(2);
    EXPECT_EQ(results, Results{AdsResult::Watched}) << "and the close after it adds nothing";
    EXPECT_FALSE(world.Shows("Test ad: network A"));
    // The scale is static and outlives this world, so it is set back for the tests that run after
    // this one.
    Engine::Time::SetTimeScale(1);
}

TEST(AdmobUnitsTest, TestAdsUseThePublishedTestIdentifiers) {
    // Keys() still supplies its own identifiers here; the test flag makes the controller request
    // others instead.
    AdmobWorld test(R"({})", true);
    test.Start();
    const auto& keys = Ads::AdmobKeys::TestKeys();
    // Comparing whole lists checks the identifier and also that there was just one request.
    EXPECT_EQ(test.networkA->LoadRequests(FullScreenFormat::Interstitial), std::vector{keys.InterstitialAdId});
    EXPECT_EQ(test.networkA->LoadRequests(FullScreenFormat::Rewarded), std::vector{keys.RewardedAdId});
    EXPECT_EQ(test.networkA->LoadRequests(FullScreenFormat::AppOpen), std::vector{keys.AppOpenAdId});
    EXPECT_EQ(test.networkA->LoadRequests(std::nullopt), std::vector{keys.BannerAdId});
}

TEST(AdmobUnitsTest, AnEmptyIdentifierSwitchesItsUnitOff) {
    AdmobWorld empty(R"({})");
    // Takes the place of the controller the constructor made. That one was never initialised, so
    // it adds nothing to the counts below.
    empty.admob = Admob::AdmobController::Create(
        std::make_shared<const Ads::AdmobParameters>(Ads::AdmobKeys{"banner-id", "inter-id", "", "", ""}, 3, 0), false);
    empty.Start();
    EXPECT_EQ(empty.Loads(FullScreenFormat::Interstitial), 1u);
    EXPECT_EQ(empty.Loads(FullScreenFormat::Rewarded), 0u);
    EXPECT_EQ(empty.Loads(FullScreenFormat::AppOpen), 0u);
}

TEST(AdmobUnitsTest, ABannerIsReportedOnceAndAFailedRefreshBringsANewViewAfterTwoSeconds) {
    // In order: the first load, the good refresh, the failing refresh and the first load of the
    // new view.
    AdmobWorld world(
        R"({"networkA": {"banner": {"loads": ["fill", "fill", {"error": 1, "message": "Bad"}, "fill"]}}})");
    int loadedReports = 0;
    // Subscribed before Start(), because the first loaded report comes during its frames. The
    // callback holds loadedReports by reference, so it must not run after the test ends.
    Engine::Subscription loaded = world.admob->BannerAd->ListenOnLoadedEvent([&](Ads::IBannerAd& banner) {
        ++loadedReports;
        banner.Show();
    });
    world.Start();
    EXPECT_EQ(loadedReports, 1);
    EXPECT_TRUE(world.Shows("Test banner: network A"));

    world.networkA->RefreshBanners();  // a good refresh: not reported again
    world.Frames(2);
    EXPECT_EQ(loadedReports, 1);
    world.networkA->RefreshBanners();  // a refresh that fails with code 1
    world.Frames(2);
    EXPECT_TRUE(world.host.log().Contains("Admob banner ad LoadAdError message is Bad"));
    // The view refreshes itself without a request from the unit, so the count stays at one until
    // the back-off replaces the view.
    EXPECT_EQ(world.Loads(std::nullopt), 1u);
    EXPECT_NEAR(world.UntilNextLoad(std::nullopt), 2.0, 0.1) << "a new view after the back-off";
    world.Frames(3);
    EXPECT_EQ(loadedReports, 2) << "the new view reports its first load";
    loaded.Reset();
}

TEST(AdmobUnitsTest, AUnitThatGoesDuringItsBackOffIsNotTouchedAgain) {
    AdmobWorld world(R"({"networkA": {"interstitial": {"loads": [{"error": 2, "message": "Network error"}]}}})");
    world.Start();
    ASSERT_EQ(world.Loads(FullScreenFormat::Interstitial), 1u);
    world.admob.reset();  // the controller and its units go while the wait runs
    // The first wait is 2 s, so a retry that was still pending would fall due within these 5 s and
    // show up as a second request.
    world.Advance(5);
    EXPECT_EQ(world.Loads(FullScreenFormat::Interstitial), 1u);
}

}  // namespace
