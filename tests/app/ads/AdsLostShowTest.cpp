// Shows whose result never comes, on the SDK stand-ins: the "never" show kind
// draws the test ad, and its "Close ad" removes it without a report. The
// controller ends such a show only once it knows the ad has gone, and the
// application is served again afterwards; an ad that stays on screen is never
// ended, however long it stays.
#include <gtest/gtest.h>

#include <vector>

#include "StandInWorld.h"
#include "engine/core/Time.h"

namespace {

using Ads::AdsResult;
using Results = std::vector<AdsResult>;

constexpr const char* kLostWarning = "has gone without a result";

struct LostShowWorld : AdsTests::StandInWorld {
    explicit LostShowWorld(const std::string& profileJson)
        : StandInWorld(profileJson),
          controller(MakeController(std::make_shared<Ads::GeneralAdSettings>(
              true, 5.0f, nullptr, nullptr, std::make_shared<const Ads::VantorAdsParameters>("5551234")))) {
        Frames(8);  // consent settled, both networks started, first ads loaded
    }

    bool Usable() const {
        return !controller.IsAdsShowing() && Engine::Time::timeScale() == 1.0f && !blockingGroup->blocksRaycasts();
    }
    // Runs frames until the application is usable or an ad is on screen, for at
    // most `seconds`; true when it is usable.
    bool UsableWithin(double seconds, const char* ad) {
        for (int frame = 0; frame < static_cast<int>(seconds / Testing::TestHost::kFrameStep); ++frame) {
            if (Usable()) return true;
            if (Shows(ad)) return false;
            Frames(1);
        }
        return Usable();
    }
    std::function<void(AdsResult)> Record(Results& results) {
        return [&results](AdsResult r) { results.push_back(r); };
    }

    Ads::AdsController& controller;
};

TEST(AdsLostShowTest, AnAppOpenAdWhoseResultIsLostLeavesEveryLaterReturnToTheForegroundUsable) {
    LostShowWorld world(R"({"networkA": {"appOpen": {"loads": ["fill"], "show": "never"}}})");
    constexpr const char* kAd = "Test ad: network A, app-open";
    world.BackgroundAndForeground();
    world.Frames(1);
    ASSERT_TRUE(world.Shows(kAd));
    ASSERT_TRUE(world.Tap("Close ad"));  // the ad goes; its end is never reported
    world.Frames(2);
    EXPECT_FALSE(world.Shows(kAd));
    EXPECT_TRUE(world.controller.IsAdsShowing()) << "nothing has told the controller yet";

    // Every return shows a new app-open ad or nothing, and never leaves a dead block.
    int adsShown = 1;
    for (int cycle = 0; cycle < 3; ++cycle) {
        world.BackgroundAndForeground();
        if (world.UsableWithin(1.0, kAd)) continue;
        ASSERT_TRUE(world.Shows(kAd)) << "cycle " << cycle << ": blocked behind no ad";
        ++adsShown;
        ASSERT_TRUE(world.Tap("Close ad"));  // lost again
        world.Frames(2);
    }
    EXPECT_GE(adsShown, 2) << "network A's app-open unit loads again after a lost result";
    if (world.controller.IsAdsShowing()) {
        world.Advance(0.6);
        world.TapScreen();
    }
    EXPECT_TRUE(world.Usable());
    EXPECT_TRUE(world.controller.appOpenAdWaterfall().IsAppOpenClosed());
}

TEST(AdsLostShowTest, AfterAnInterstitialWhoseResultIsLostNetworkAServesTheNextOne) {
    LostShowWorld world(R"({"networkA": {"interstitial": {"loads": ["fill"], "show": "never"}},
                            "networkB": {"interstitial": {"loads": ["fill"], "show": "close"}}})");
    constexpr const char* kAd = "Test ad: network A, interstitial";
    Results results;
    world.controller.ShowInterAd(world.Record(results));
    world.Frames(1);
    ASSERT_TRUE(world.Shows(kAd));
    ASSERT_TRUE(world.Tap("Close ad"));
    world.Frames(2);
    world.TapScreen();  // within the grace: taken as meant for the page under the ad
    EXPECT_TRUE(results.empty());
    world.Advance(0.6);
    world.TapScreen();  // reaches the application: the ad has gone
    EXPECT_EQ(results, Results{AdsResult::Error});
    EXPECT_TRUE(world.Usable());
    EXPECT_EQ(world.Warnings(kLostWarning), 1u);

    world.Frames(3);  // network A's new ad comes in
    world.controller.ShowInterAd(world.Record(results));
    world.Frames(1);
    EXPECT_TRUE(world.Shows(kAd)) << "network A must serve again, not fall through to network B for good";
    EXPECT_EQ(world.networkB->ShowRequests("Interstitial_Android"), 0);
}

TEST(AdsLostShowTest, AnInterstitialKeptOpenForFiveMinutesIsStillShownAndItsCloseStartsTheCoolDown) {
    LostShowWorld world(R"({"networkA": {"interstitial": {"loads": ["fill"], "show": "user"}},
                            "networkB": {"interstitial": {"loads": ["fill"], "show": "close"}}})");
    constexpr const char* kAd = "Test ad: network A, interstitial";
    Results results;
    world.controller.ShowInterAd(world.Record(results));
    world.Frames(1);
    world.host.RunFrames(600, 0.5);  // 5 minutes of engine time
    world.Flush();
    EXPECT_TRUE(world.Shows(kAd));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(world.controller.IsAdsShowing());
    EXPECT_EQ(world.Warnings(kLostWarning), 0u);

    ASSERT_TRUE(world.Tap("Close ad"));
    world.Frames(1);
    EXPECT_EQ(results, Results{AdsResult::Watched});
    world.controller.ShowInterAd(world.Record(results));
    EXPECT_EQ(results, (Results{AdsResult::Watched, AdsResult::NotReady})) << "the cool-down runs";
    EXPECT_TRUE(world.Usable());
    EXPECT_EQ(world.networkB->ShowRequests("Interstitial_Android"), 0);
}

TEST(AdsLostShowTest, ARewardedVideoOfNetworkBWhoseResultIsLostIsEndedByATapAndLoadsAgain) {
    LostShowWorld world(R"({"networkB": {"rewarded": {"loads": ["fill"], "show": "never"}}})");
    Results results;
    world.controller.ShowRewardAd(world.Record(results));
    world.Frames(1);
    ASSERT_TRUE(world.Tap("Close ad"));
    world.Advance(0.6);
    world.TapScreen();
    EXPECT_EQ(results, Results{AdsResult::Error});
    EXPECT_TRUE(world.Usable());
    world.Frames(2);
    EXPECT_EQ(world.networkB->LoadRequests("Rewarded_Android"), 2);
    world.controller.ShowRewardAd(world.Record(results));
    world.Frames(1);
    EXPECT_TRUE(world.Shows("Test ad: network B, rewarded"));
}

TEST(AdsLostShowTest, ATapOnAnAdThatIsStillOnScreenNeverEndsIt) {
    LostShowWorld world(R"({"networkA": {"interstitial": {"loads": ["fill"], "show": "user"}}})");
    Results results;
    world.controller.ShowInterAd(world.Record(results));
    world.Frames(1);
    world.Advance(2);
    world.TapScreen();  // on the test ad, which covers the overlay
    world.Frames(2);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(world.Shows("Test ad: network A, interstitial"));
    EXPECT_TRUE(world.controller.IsAdsShowing());
}

}  // namespace
