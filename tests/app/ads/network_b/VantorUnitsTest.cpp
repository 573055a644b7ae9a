#include <gtest/gtest.h>

#include <vector>

#include "../StandInWorld.h"
#include "app/ads/network_b/VantorAdsController.h"

namespace {

using Ads::AdsResult;
using Results = std::vector<AdsResult>;

// As the base is built first, the scripted network exists before the controller is created.
struct VantorWorld : AdsTests::StandInWorld {
    explicit VantorWorld(const std::string& profileJson, bool isTest = false) : StandInWorld(profileJson) {
        vantor =
            VantorAds::VantorAdsController::Create(std::make_shared<const Ads::VantorAdsParameters>("5551234"), isTest);
    }
    // A banner listener has to be in place before this call, since the first loaded report arrives
    // during its frames.
    void Start() {
        vantor->StartLoadingAds();
        Frames(3);
    }
    int Loads(const char* placement) const { return networkB->LoadRequests(placement); }

    std::shared_ptr<VantorAds::VantorAdsController> vantor;
};

TEST(VantorUnitsTest, InitialisationPassesTheGameIdAndTheTestFlagAndLoadsTheThreeUnits) {
    VantorWorld world(R"({"networkB": {"interstitial": {"loads": ["fill"]}}})", true);
    world.vantor->InterAd->LoadAd();  // before initialisation: nothing
    EXPECT_EQ(world.Loads("Interstitial_Android"), 0);
    world.Start();
    EXPECT_EQ(world.networkB->InitializedGameId(), "5551234");
    EXPECT_TRUE(world.networkB->InitializedInTestMode());
    // One, not two: the LoadAd made before initialisation was dropped and is not made up for
    // later.
    EXPECT_EQ(world.Loads("Interstitial_Android"), 1);
    EXPECT_EQ(world.Loads("Rewarded_Android"), 1);
    EXPECT_EQ(world.Loads("Banner_Android"), 1);
    EXPECT_TRUE(world.vantor->InterAd->IsLoaded());
}

TEST(VantorUnitsTest, AFailedInitialisationIsLoggedOnceAndNoUnitEverLoads) {
    VantorWorld world(R"({"networkB": {"initialize": {"error": "INTERNAL_ERROR", "message": "no game id"},
                                       "interstitial": {"loads": ["fill"]}}})");
    world.Start();
    // Time for a delayed load to appear if a failed initialisation were followed by one.
    world.Advance(10);
    EXPECT_TRUE(world.host.log().Contains("Vantor Ads Initialization Failed: INTERNAL_ERROR - no game id"));
    EXPECT_EQ(world.Loads("Interstitial_Android"), 0);
    EXPECT_FALSE(world.vantor->InterAd->IsLoaded());
}

TEST(VantorUnitsTest, EveryResultIsFollowedByANewLoadAndAShowFailureDependsOnTheFormat) {
    struct Case {
        const char* name;
        const char* format;
        const char* show;
        AdsResult result;
        const char* log;
    };
    // The same failure gives Error for an interstitial but NotReady for a rewarded ad. A null log
    // means that no line is looked for.
    const Case cases[] = {
        {"skipped interstitial", "interstitial", "skip", AdsResult::Watched, nullptr},
        {"interstitial closed by the user", "interstitial", "user", AdsResult::Watched, nullptr},
        {"interstitial that fails", "interstitial", "fail", AdsResult::Error,
         "VantorAds inter ad failed to show INTERNAL_ERROR The test ad could not be presented"},
        {"rewarded that fails", "rewarded", "fail", AdsResult::NotReady,
         "VantorAds reward ad failed to show INTERNAL_ERROR The test ad could not be presented"},
        {"skipped rewarded", "rewarded", "skip", AdsResult::Watched, nullptr},
    };
    for (const Case& c : cases) {
        VantorWorld world(std::string(R"({"networkB": {")") + c.format + R"(": {"loads": ["fill"], "show": ")" +
                          c.show + R"("}}})");
        world.Start();
        const bool inter = std::string(c.format) == "interstitial";
        const char* placement = inter ? "Interstitial_Android" : "Rewarded_Android";
        Results results;
        auto record = [&](AdsResult r) { results.push_back(r); };
        if (inter) {
            world.vantor->InterAd->ShowAd(record);
        } else {
            world.vantor->RewardAd->ShowAd(record);
        }
        world.Frames(1);
        // Only this case needs a tap; the others end by themselves within the time that follows.
        if (std::string(c.show) == "user") {
            EXPECT_TRUE(world.Shows("Test ad: network B, interstitial")) << c.name;
            EXPECT_TRUE(world.Tap("Close ad")) << c.name;
        }
        world.Advance(1.5);
        EXPECT_EQ(results, Results{c.result}) << c.name;
        // The first load came from Start() and the second from the end of the show, whether it
        // succeeded or failed.
        EXPECT_EQ(world.Loads(placement), 2) << c.name << ": a new load follows the result";
        if (c.log) {
            EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, c.log)) << c.name;
        }
    }
}

TEST(VantorUnitsTest, AnAbandonedShowLoadsAnewAndTheOldShowsLateEndIsIgnored) {
    VantorWorld world(R"({"networkB": {"interstitial": {"loads": ["fill"], "show": "user"}}})");
    world.Start();
    Results results;
    world.vantor->InterAd->ShowAd([&](AdsResult r) { results.push_back(r); });
    world.Frames(1);
    // The old ad is still on screen at this point, so its end can only come after the unit has
    // asked for a new one.
    world.vantor->InterAd->AbandonShow();
    EXPECT_EQ(world.Loads("Interstitial_Android"), 2);
    world.Frames(2);
    // The replacement must have arrived before the old ad is closed, or the checks below could not
    // show that it survives.
    ASSERT_TRUE(world.vantor->InterAd->IsLoaded());
    ASSERT_TRUE(world.Tap("Close ad"));  // the old show ends after all
    world.Frames(2);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(world.vantor->InterAd->IsLoaded()) << "its end must not start another load";
    EXPECT_EQ(world.Loads("Interstitial_Android"), 2);
}

TEST(VantorUnitsTest, ShowingWithoutALoadedAdIsNotReadyAtOnceAndAsksForANewLoad) {
    VantorWorld world(R"({"networkB": {"rewarded": {"loads": [{"error": "NO_FILL", "message": "nothing"}]}}})");
    world.Start();
    EXPECT_TRUE(world.host.log().Contains("VantorAds reward ad failed to load: nothing"));
    Results results;
    world.vantor->RewardAd->ShowAd([&](AdsResult r) { results.push_back(r); });
    // Checked without running a frame, so the answer has to come inside ShowAd.
    EXPECT_EQ(results, Results{AdsResult::NotReady});
    // The failed load from Start() is the first, and the refused show asks for the second.
    EXPECT_EQ(world.Loads("Rewarded_Android"), 2);
}

TEST(VantorUnitsTest, AFailedLoadIsNeverRetriedByItself) {
    // The second answer would be a fill, so a retry would be seen twice over: in the count and in
    // IsLoaded.
    VantorWorld world(
        R"({"networkB": {"interstitial": {"loads": [{"error": "INTERNAL_ERROR", "message": "x"}, "fill"]}}})");
    world.Start();
    world.Advance(30);
    EXPECT_EQ(world.Loads("Interstitial_Android"), 1);
    EXPECT_FALSE(world.vantor->InterAd->IsLoaded());
}

TEST(VantorUnitsTest, TheBannerReachesTheWaterfallOnItsFirstLoadedReportOnly) {
    VantorWorld world(R"({"networkB": {"banner": {"loads": ["fill"]}}})");
    int reports = 0;
    // The listener shows the banner itself, so the banner is visible only because the report
    // reached it.
    const Engine::Subscription loaded = world.vantor->BannerAd->ListenOnLoadedEvent([&](Ads::IBannerAd& banner) {
        ++reports;
        banner.Show();
    });
    world.Start();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(world.Shows("Test banner: network B"));
    // The view loads again on its own; the listener must not be told a second time.
    world.networkB->RefreshBanner();
    world.Frames(1);
    EXPECT_EQ(reports, 1);
    world.vantor->BannerAd->Hide();
    world.Frames(1);
    EXPECT_FALSE(world.Shows("Test banner: network B"));
}

}  // namespace
