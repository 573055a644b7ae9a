/*
 * Drives the interstitial, rewarded, app-open and banner waterfalls with fake units, with no SDK
 * and no frames to run. A full-screen fake keeps the callback of its show until the test calls
 * Finish, so a test can look at the waterfall while an ad is still open; a banner fake raises its
 * loaded event on request. Units that share a journal write their calls into it in order, and
 * comparing the whole journal proves both which unit was called and that no other was.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "FakeAdUnits.h"
#include "app/ads/AppOpenAdWaterfall.h"
#include "app/ads/BannerAdWaterfall.h"
#include "app/ads/InterAdWaterfall.h"
#include "app/ads/RewardAdWaterfall.h"

namespace {

using Ads::AdsResult;
using AdsTests::FakeBannerAd;
using Journal = std::vector<std::string>;

// The interstitial, rewarded and app-open waterfalls choose the same way; one
// test runs the same cases against each of them.
template <class TWaterfall, class TFake>
struct Kind {
    using Waterfall = TWaterfall;
    using Fake = TFake;
};

// Empty on purpose: each typed test builds its own waterfall and fakes from TypeParam, so no state
// passes between cases.
template <class K>
class FullScreenWaterfallTest : public ::testing::Test {};

using Kinds = ::testing::Types<Kind<Ads::InterAdWaterfall, AdsTests::FakeInterAd>,
                               Kind<Ads::RewardAdWaterfall, AdsTests::FakeRewardAd>,
                               Kind<Ads::AppOpenAdWaterfall, AdsTests::FakeAppOpenAd>>;
// Has to come before the typed tests below. Another Kind added to the list runs through all of
// them, provided its fake has the members they use.
TYPED_TEST_SUITE(FullScreenWaterfallTest, Kinds);

TYPED_TEST(FullScreenWaterfallTest, TheFirstUnitWithAnAdReadyShowsIt) {
    struct Case {
        bool firstLoaded = false, secondLoaded = false;
        std::vector<std::string> shows;
    };
    const Case cases[] = {
        {true, true, {"A.ShowAd"}},   // both ready: network A's, which was added first
        {false, true, {"B.ShowAd"}},  // A has nothing: B's
        {true, false, {"A.ShowAd"}},
    };
    for (const Case& c : cases) {
        auto journal = AdsTests::MakeJournal();
        typename TypeParam::Waterfall waterfall;
        auto a = std::make_shared<typename TypeParam::Fake>("A", journal);
        auto b = std::make_shared<typename TypeParam::Fake>("B", journal);
        a->loaded = c.firstLoaded;
        b->loaded = c.secondLoaded;
        waterfall.AddLastToWaterfall(a);
        waterfall.AddLastToWaterfall(b);
        // Holds in every case because each has at least one loaded unit; the case with none is
        // tested separately below.
        EXPECT_TRUE(waterfall.IsLoaded());

        std::vector<AdsResult> results;
        waterfall.ShowAd([&](AdsResult r) { results.push_back(r); });
        EXPECT_EQ(*journal, c.shows);
        EXPECT_TRUE(results.empty()) << "the chosen unit owns the callback until the ad ends";
        (a->HasPendingShow() ? *a : *b).Finish(AdsResult::Watched);
        // Exactly one result: HasPendingShow finds the unit that kept the callback, and finishing
        // it passes Watched through the waterfall once.
        EXPECT_EQ(results, std::vector<AdsResult>{AdsResult::Watched});
    }
}

TYPED_TEST(FullScreenWaterfallTest, AnAbandonedShowReachesTheUnitThatWasGivenItAndOnlyThatOne) {
    auto journal = AdsTests::MakeJournal();
    typename TypeParam::Waterfall waterfall;
    waterfall.AbandonShow();  // nothing shown yet: nothing to drop
    auto a = std::make_shared<typename TypeParam::Fake>("A", journal);
    auto b = std::make_shared<typename TypeParam::Fake>("B", journal);
    waterfall.AddLastToWaterfall(a);
    waterfall.AddLastToWaterfall(b);
    // Only B is ready, so the show passes over A and B holds the callback.
    b->loaded = true;
    std::vector<AdsResult> results;
    waterfall.ShowAd([&](AdsResult r) { results.push_back(r); });
    // Tells remembering the shown unit apart from choosing again: a waterfall that looked for the
    // first ready unit now would journal A.AbandonShow.
    a->loaded = true;  // A has an ad by now; B's is the one on screen
    waterfall.AbandonShow();
    waterfall.AbandonShow();  // once only
    EXPECT_EQ(*journal, (std::vector<std::string>{"B.ShowAd", "B.AbandonShow"}));
    EXPECT_TRUE(results.empty()) << "the controller, not the waterfall, ends the caller's request";

    // The next show is served, by the first unit that is ready.
    waterfall.ShowAd([&](AdsResult r) { results.push_back(r); });
    // Showing used up B's ad and A was loaded above, so A is chosen. Only the last entry is
    // checked because the journal still holds the first show and its abandonment.
    EXPECT_EQ(journal->back(), "A.ShowAd");
    a->Finish(AdsResult::Watched);
    EXPECT_EQ(results, std::vector<AdsResult>{AdsResult::Watched});
}

TYPED_TEST(FullScreenWaterfallTest, NothingReadyAnswersNotReadyAtOnceWithoutAskingAnyUnit) {
    typename TypeParam::Waterfall waterfall;
    std::vector<AdsResult> results;
    waterfall.ShowAd([&](AdsResult r) { results.push_back(r); });  // empty waterfall
    EXPECT_EQ(results, std::vector<AdsResult>{AdsResult::NotReady});

    auto journal = AdsTests::MakeJournal();
    waterfall.AddLastToWaterfall(std::make_shared<typename TypeParam::Fake>("A", journal));
    EXPECT_FALSE(waterfall.IsLoaded());
    waterfall.ShowAd([&](AdsResult r) { results.push_back(r); });
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::NotReady, AdsResult::NotReady}));
    // The results alone can't prove this, since an unloaded fake answers NotReady too; an empty
    // journal shows that A's ShowAd was never called.
    EXPECT_TRUE(journal->empty());
    waterfall.ShowAd({});  // an empty callback is allowed
}

TEST(AppOpenAdWaterfallTest, WhileItsAdIsOpenAFurtherShowDoesNothingAtAll) {
    Ads::AppOpenAdWaterfall waterfall;
    auto a = std::make_shared<AdsTests::FakeAppOpenAd>("A");
    auto b = std::make_shared<AdsTests::FakeAppOpenAd>("B");
    a->loaded = true;
    b->loaded = true;
    waterfall.AddLastToWaterfall(a);
    waterfall.AddLastToWaterfall(b);

    // Uses up A's ad but leaves B loaded, so only the open state keeps the next show from B. The
    // caller passes no callback, yet the waterfall must still notice the close when A finishes.
    waterfall.ShowAd({});
    EXPECT_FALSE(waterfall.IsAppOpenClosed());
    bool called = false;
    waterfall.ShowAd([&](AdsResult) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(b->showCount, 0);

    // The caller hears the result while the ad still counts as open.
    std::optional<bool> closedDuringCallback;
    // Loaded again before Finish so that the next show goes to A; otherwise B would take it and
    // the later a->Finish would have no callback to call.
    a->loaded = true;
    a->Finish(AdsResult::Watched);
    EXPECT_TRUE(waterfall.IsAppOpenClosed());
    waterfall.ShowAd([&](AdsResult) { closedDuringCallback = waterfall.IsAppOpenClosed(); });
    a->Finish(AdsResult::Error);
    // An optional that was never set differs from false, so this also fails if the callback did
    // not run.
    EXPECT_EQ(closedDuringCallback, false);
    EXPECT_TRUE(waterfall.IsAppOpenClosed()) << "an error closes it too";
}

// The journal is declared first because both banner initialisers copy it. In journal entries admob
// is "A", added first, and vantor is "B".
struct BannerFixture {
    AdsTests::Journal journal = AdsTests::MakeJournal();
    std::shared_ptr<FakeBannerAd> admob = std::make_shared<FakeBannerAd>("A", journal);
    std::shared_ptr<FakeBannerAd> vantor = std::make_shared<FakeBannerAd>("B", journal);
    Ads::BannerAdWaterfall waterfall;
    BannerFixture() {
        waterfall.AddLastToWaterfall(admob);
        waterfall.AddLastToWaterfall(vantor);
    }
};

TEST(BannerAdWaterfallTest, TheFirstBannerToLoadIsControlledWhicheverNetworkItComesFrom) {
    BannerFixture f;
    f.vantor->ReportLoaded();  // network B first
    EXPECT_EQ(f.waterfall.FirstLoadedBanner(), f.vantor.get());
    f.admob->ReportLoaded();  // network A later: told to show as well
    EXPECT_EQ(f.waterfall.FirstLoadedBanner(), f.vantor.get());
    f.waterfall.Hide();  // only the controlled banner hides
    // B.Show and A.Show come from the two loaded reports, B.Hide from the single Hide call, so A
    // stays visible.
    EXPECT_EQ(*f.journal, (Journal{"B.Show", "A.Show", "B.Hide"}));
    EXPECT_TRUE(f.admob->visible);
    EXPECT_FALSE(f.vantor->visible);
}

// Hide with nothing loaded calls no banner but is remembered: each later load is answered with
// Hide instead of Show. Show then reaches A alone, the first to load, and B stays hidden.
TEST(BannerAdWaterfallTest, HideBeforeAnyLoadHidesEachBannerAsItLoadsAndShowBringsBackTheFirst) {
    BannerFixture f;
    f.waterfall.Hide();
    EXPECT_TRUE(f.journal->empty());
    f.admob->ReportLoaded();
    f.vantor->ReportLoaded();
    f.waterfall.Show();
    EXPECT_EQ(*f.journal, (Journal{"A.Hide", "B.Hide", "A.Show"}));
}

TEST(BannerAdWaterfallTest, OnlyTheFirstLoadedReportOfEachBannerCounts) {
    BannerFixture f;
    f.admob->ReportLoaded();
    // Hiding between the two reports makes a handler still listening visible: it would add another
    // entry after A.Hide.
    f.waterfall.Hide();
    f.admob->ReportLoaded();  // a refresh of the same banner: not shown again
    EXPECT_EQ(*f.journal, (Journal{"A.Show", "A.Hide"}));
    // The waterfall stops listening to a banner after its first report, while B, which has not
    // reported, keeps its handler.
    EXPECT_EQ(f.admob->SubscriberCount(), 0u);
    EXPECT_EQ(f.vantor->SubscriberCount(), 1u);
}

// The banner is held outside the inner block, so it outlives the waterfall and can show whether
// the subscription ended with it.
TEST(BannerAdWaterfallTest, AWaterfallThatGoesLeavesNoHandlerOnItsBanners) {
    auto banner = std::make_shared<FakeBannerAd>("A");
    {
        Ads::BannerAdWaterfall waterfall;
        waterfall.AddLastToWaterfall(banner);
    }
    EXPECT_EQ(banner->SubscriberCount(), 0u);
    banner->ReportLoaded();  // would reach a dead waterfall otherwise
}

}  // namespace
