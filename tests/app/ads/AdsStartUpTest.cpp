#include <gtest/gtest.h>

#include <vector>

#include "StandInWorld.h"
#include "app/ads/settings/AdmobKeys.h"
#include "engine/core/Time.h"

namespace {

using Ads::AdsResult;
using Results = std::vector<AdsResult>;

// The defaults matter to the tests: isTest true is what the checks for test mode and for the test
// interstitial id rely on.
std::shared_ptr<Ads::GeneralAdSettings> Settings(bool isTest = true, float coolDown = 0) {
    return std::make_shared<Ads::GeneralAdSettings>(isTest, coolDown, nullptr, nullptr,
                                                    std::make_shared<const Ads::VantorAdsParameters>("5551234"));
}

struct StartUpWorld : AdsTests::StandInWorld {
    // The base is constructed first, so MakeController already runs on a world that has its
    // profile.
    explicit StartUpWorld(const std::string& profileJson, std::shared_ptr<Ads::GeneralAdSettings> settings = Settings())
        : StandInWorld(profileJson), controller(MakeController(std::move(settings))) {}

    // The three states change together: during a show the controller reports an ad, time stands at
    // 0 and the overlay blocks raycasts. One left behind would freeze or block the application.
    void ExpectUsable() const {
        EXPECT_FALSE(controller.IsAdsShowing());
        EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(blockingGroup->blocksRaycasts());
    }

    Ads::AdsController& controller;
};

TEST(AdsStartUpTest, NoUnitJoinsTheWaterfallsBeforeTheConsentStepHasEnded) {
    StartUpWorld world(R"({"consent": {"form": "required"},
                           "networkA": {"interstitial": {"loads": ["fill"]}}})");
    world.Frames(5);
    EXPECT_TRUE(world.Shows("Your privacy"));
    EXPECT_EQ(world.controller.interAdWaterfall().Count(), 0u);
    EXPECT_EQ(world.networkA->InitializeCount(), 0) << "no SDK is started before consent";
    EXPECT_EQ(world.networkB->InitializeCount(), 0);
    Results results;
    world.controller.ShowInterAd([&](AdsResult r) { results.push_back(r); });
    // No frame runs between the request and this check, so a refused show must report NotReady
    // within the call itself.
    EXPECT_EQ(results, Results{AdsResult::NotReady});
    world.ExpectUsable();

    ASSERT_TRUE(world.Tap("Consent"));
    world.Frames(3);
    EXPECT_EQ(world.controller.appOpenAdWaterfall().Count(), 1u) << "network B has no app-open unit";
    EXPECT_EQ(world.controller.interAdWaterfall().Count(), 2u);
    EXPECT_EQ(world.controller.rewardAdWaterfall().Count(), 2u);
    EXPECT_EQ(world.networkA->InitializeCount(), 1);
    EXPECT_EQ(world.networkB->InitializeCount(), 1);
    EXPECT_TRUE(world.networkB->InitializedInTestMode());
    // Comparing the whole list demands exactly one request, with the test id; a repeated load or
    // another id fails.
    EXPECT_EQ(world.networkA->LoadRequests(NetworkA::FullScreenFormat::Interstitial),
              std::vector{Ads::AdmobKeys::TestKeys().InterstitialAdId});
    EXPECT_NE(world.controller.AdmobController(), nullptr);
    EXPECT_NE(world.controller.VantorAdsController(), nullptr);
}

// The consent update fails, so no form is tapped, yet both networks' interstitial units must still
// join the waterfall.
TEST(AdsStartUpTest, AFailedConsentStepStillStartsTheAds) {
    StartUpWorld world(R"({"consent": {"update": {"error": "No network"}}})");
    world.Frames(4);
    EXPECT_EQ(world.networkA->InitializeCount(), 1);
    EXPECT_EQ(world.controller.interAdWaterfall().Count(), 2u);
}

// Each case has its own scope, so the first world is gone before the second is built with another
// profile.
TEST(AdsStartUpTest, NetworkAWinsWhenBothAreReadyAndNetworkBServesOnceNetworkAHasNoFill) {
    {
        StartUpWorld world(R"({"networkA": {"interstitial": {"loads": ["fill"]}},
                               "networkB": {"interstitial": {"loads": ["fill"]}}})");
        world.Frames(8);
        Results results;
        world.controller.ShowInterAd([&](AdsResult r) { results.push_back(r); });
        world.Frames(1);
        EXPECT_TRUE(world.Shows("Test ad: network A, interstitial"));
        EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
        EXPECT_TRUE(world.blockingGroup->blocksRaycasts());
        ASSERT_TRUE(world.Tap("Close ad")) << "the ad stays tappable above the blocking overlay";
        world.Frames(1);
        EXPECT_EQ(results, Results{AdsResult::Watched});
        world.ExpectUsable();
        EXPECT_EQ(world.networkB->ShowRequests("Interstitial_Android"), 0);
    }
    {
        StartUpWorld world(R"({"networkA": {"interstitial": {"loads": ["nofill"]}},
                               "networkB": {"interstitial": {"loads": ["fill"], "show": "skip"}}})");
        world.Frames(8);
        Results results;
        world.controller.ShowInterAd([&](AdsResult r) { results.push_back(r); });
        world.Frames(1);
        EXPECT_TRUE(world.Shows("Test ad: network B, interstitial"));
        // Nothing is tapped here: the "skip" show ends by itself within 1.5 seconds, and a skipped
        // interstitial still counts as Watched.
        world.Advance(1.5);
        EXPECT_EQ(results, Results{AdsResult::Watched});
        world.ExpectUsable();
    }
}

TEST(AdsStartUpTest, ReturningToTheForegroundShowsNetworkAsAppOpenAd) {
    StartUpWorld world(R"({"networkA": {"appOpen": {"loads": ["fill"], "show": "close"}}})");
    world.Frames(8);
    // False then true plays a trip to the background and back; the app-open ad is shown without
    // any request to the controller.
    world.notifier->NotifyApplicationState(false);
    world.notifier->NotifyApplicationState(true);
    world.notifier->Flush();
    world.Frames(2);
    EXPECT_TRUE(world.Shows("Test ad: network A, app-open"));
    world.Advance(1.5);
    EXPECT_FALSE(world.Shows("Test ad: network A, app-open"));
    world.ExpectUsable();
}

TEST(AdsStartUpTest, TheFirstBannerToLoadIsTheControlledOneAndBothAreShown) {
    // Network A's banner takes 1000 ms, so after 6 frames only network B's is up. Advancing 1.2
    // seconds passes that delay and brings in the second banner.
    StartUpWorld world(R"({"networkA": {"banner": {"loads": ["fill"], "delayMs": 1000}},
                           "networkB": {"banner": {"loads": ["fill"]}}})");
    world.Frames(6);
    EXPECT_TRUE(world.Shows("Test banner: network B"));
    EXPECT_FALSE(world.Shows("Test banner: network A"));
    world.Advance(1.2);
    EXPECT_TRUE(world.Shows("Test banner: network A")) << "a later banner is told to show as well";
    // Network B loaded first and is therefore the controlled banner, so this call leaves network
    // A's on screen.
    world.controller.HideBanner();
    world.Frames(1);
    EXPECT_FALSE(world.Shows("Test banner: network B"));
    EXPECT_TRUE(world.Shows("Test banner: network A")) << "only the controlled banner is hidden";
}

}  // namespace
