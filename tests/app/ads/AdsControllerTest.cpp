/*
 * Tests the controller that shows one ad at a time, with fake ad units, a fake overlay and a clock
 * moved by hand. A request goes to the waterfall for its kind of ad; while the unit shows, time is
 * frozen and touches are blocked, and the unit's result reaches the caller before both are given
 * back. A watched ad starts a cool-down, during which requests are refused. Application state
 * reports come from a worker thread and take effect when a frame runs the main loop, so tests
 * flush the notifier and then run frames. Shows whose unit never reports are ended by a tap or by
 * a return from the background.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "FakeAdUnits.h"
#include "app/ads/AdsController.h"
#include "app/ads/RegisterAdsComponents.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "sdk/consent/IConsentInformation.h"
#include "sdk/network_a/AppStateEventNotifier.h"
#include "support/TestHost.h"

namespace {

using Ads::AdsController;
using Ads::AdsResult;
using Results = std::vector<AdsResult>;

// A controller as the scene makes it: configured first, then awoken.
AdsController& MakeController(Testing::TestHost& host, std::shared_ptr<const Ads::GeneralAdSettings> settings,
                              AdsTests::FakeOverlay** overlay = nullptr, const char* name = "AdsController") {
    auto& object = host.scene().CreateObject(name);
    // The object is switched off while the component is added and set up, because an active object
    // would wake the controller before its settings and overlay are there.
    object.SetActive(false);
    auto& controller = object.AddComponent<AdsController>();
    controller.SetAdSettings(std::move(settings));
    auto fake = std::make_unique<AdsTests::FakeOverlay>();
    // The raw pointer is taken before the move, since the controller then owns the fake. It is
    // good only as long as the controller keeps that overlay.
    if (overlay) *overlay = fake.get();
    controller.SetBlockingOverlay(std::move(fake));
    object.SetActive(true);
    return controller;
}

// Varies the cool-down alone, in seconds. Tests pass 0 when a watched ad must not hold back the
// next request.
std::shared_ptr<const Ads::GeneralAdSettings> WithCoolDown(float seconds) {
    return std::make_shared<const Ads::GeneralAdSettings>(false, seconds, nullptr, nullptr, nullptr);
}

// A consent SDK that never answers: the controller's waterfalls hold only what a
// test puts in, and nothing else posts to the main loop.
class SilentConsent final : public Consent::IConsentInformation {
public:
    void RequestConsentInfoUpdate(const Consent::ConsentRequestParameters&, Completion) override {}
    void LoadAndShowConsentFormIfRequired(Completion) override {}
};

class AdsControllerTest : public ::testing::Test {
protected:
    AdsControllerTest() {
        NetworkA::IAppStateNotifier::Install(notifier);
        Consent::IConsentInformation::Install(std::make_shared<SilentConsent>());
    }
    ~AdsControllerTest() override {
        // Taken out again because the installs are global and would otherwise carry over into the
        // next test.
        NetworkA::IAppStateNotifier::Install(nullptr);
        Consent::IConsentInformation::Install(nullptr);
    }

    // The leading :: is needed: this member hides the free function of the same name. Each call
    // points overlay at the newest controller's fake, so after a second call the first
    // controller's overlay is no longer within reach.
    AdsController& MakeController(float coolDown = 5.0f, const char* name = "AdsController") {
        return ::MakeController(host, WithCoolDown(coolDown), &overlay, name);
    }

    AdsController& MakeControllerWithInterAd(float coolDown = 5.0f) {
        AdsController& controller = MakeController(coolDown);
        controller.interAdWaterfall().AddLastToWaterfall(interAd);
        // Setting loaded makes the unit ready by hand. Tests set it again before each further
        // show.
        interAd->loaded = true;
        return controller;
    }

    // The application stays usable: time runs and touches go through.
    void ExpectNothingShowing(const AdsController& controller) const {
        EXPECT_FALSE(controller.IsAdsShowing());
        EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(overlay->blocking);
    }

    // The callback holds a reference, so results must outlive the show. It appends instead of
    // overwriting, so a missing or a doubled result shows up in the comparison.
    std::function<void(AdsResult)> Record(Results& results) {
        return [&results](AdsResult r) { results.push_back(r); };
    }

    Testing::TestHost host;
    std::shared_ptr<NetworkA::AppStateEventNotifier> notifier = std::make_shared<NetworkA::AppStateEventNotifier>();
    std::shared_ptr<AdsTests::FakeInterAd> interAd = std::make_shared<AdsTests::FakeInterAd>("Inter");
    // Borrowed from the controller and null until MakeController has run, so ExpectNothingShowing
    // must not be called before that.
    AdsTests::FakeOverlay* overlay = nullptr;
};

using Request = void (AdsController::*)(Ads::AdsCallback);
// Pointers to the three request methods, so one loop can put the same demand on each kind of ad.
const Request kRequests[] = {&AdsController::ShowInterAd, &AdsController::ShowRewardAd, &AdsController::ShowAppOpenAd};

TEST_F(AdsControllerTest, WithEmptyWaterfallsEveryRequestIsAnsweredNotReadyInsideTheCall) {
    AdsController& controller = MakeController();
    EXPECT_EQ(AdsController::Instance(), &controller);
    for (Request request : kRequests) {
        // A new list for each request: the answer must already be in it when the call returns,
        // with no frame run in between. The same request is then made with an empty callback,
        // which must be accepted too.
        Results results;
        (controller.*request)(Record(results));
        EXPECT_EQ(results, Results{AdsResult::NotReady});
        ExpectNothingShowing(controller);
        (controller.*request)({});
    }
    host.RunFrames(3);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(AdsControllerTest, AShownAdFreezesTimeAndBlocksTouchesUntilItsResultIsDelivered) {
    AdsController& controller = MakeControllerWithInterAd();
    Results results;
    bool showingDuringCallback = false;
    // Starts at a value the check cannot accept, so a callback that is never run does not pass for
    // frozen time.
    float scaleDuringCallback = -1;
    controller.ShowInterAd([&](AdsResult r) {
        results.push_back(r);
        showingDuringCallback = controller.IsAdsShowing();
        scaleDuringCallback = Engine::Time::timeScale();
    });
    // The first request after start is not held back by the cool-down.
    EXPECT_EQ(interAd->showCount, 1);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(controller.IsAdsShowing());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(overlay->blocking);

    // Frames alone must not end the show; the result comes from Finish. Inside the callback the ad
    // still counts as showing and time is still 0, so the caller is told first and the screen is
    // given back after.
    host.RunFrames(5);
    interAd->Finish(AdsResult::Watched);
    EXPECT_EQ(results, Results{AdsResult::Watched});
    EXPECT_TRUE(showingDuringCallback);
    EXPECT_EQ(scaleDuringCallback, 0.0f);
    ExpectNothingShowing(controller);
}

TEST_F(AdsControllerTest, EveryRequestWhileAnAdShowsIsRefusedAtOnceWithoutTouchingTheScreen) {
    AdsController& controller = MakeControllerWithInterAd();
    auto second = std::make_shared<AdsTests::FakeInterAd>("Second");
    // A second unit is ready, so the refusals below can come only from the ad on screen and not
    // from an empty waterfall.
    second->loaded = true;
    controller.interAdWaterfall().AddLastToWaterfall(second);

    controller.ShowInterAd({});
    for (Request request : kRequests) {
        Results results;
        (controller.*request)(Record(results));
        EXPECT_EQ(results, Results{AdsResult::NotReady});
    }
    EXPECT_EQ(second->showCount, 0);
    // Still one, from the first show: a refused request must not put the overlay up again.
    EXPECT_EQ(overlay->showCount, 1);
    EXPECT_TRUE(controller.IsAdsShowing()) << "a refusal must not end the ad on screen";
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
}

TEST_F(AdsControllerTest, ARequestFromInsideTheResultCallbackIsRefused) {
    // With no cool-down and the unit loaded again inside the callback, the one reason left to
    // refuse the inner request is that the outer show has not finished yet.
    AdsController& controller = MakeControllerWithInterAd(0.0f);
    Results inner;
    controller.ShowInterAd([&](AdsResult) {
        interAd->loaded = true;
        controller.ShowInterAd(Record(inner));
    });
    interAd->Finish(AdsResult::Error);
    EXPECT_EQ(inner, Results{AdsResult::NotReady});
    EXPECT_EQ(interAd->showCount, 1);
    ExpectNothingShowing(controller);
}

TEST(AdsControllerCoolDownTest, AWatchedAdStartsTheCoolDownAndNothingElseDoes) {
    struct Case {
        AdsResult result;
        bool coolsDown;
    };
    for (const Case c : {Case{AdsResult::Watched, true}, Case{AdsResult::Error, false},
                         Case{AdsResult::NotReady, false}, Case{AdsResult::NotWatched, false}}) {
        Testing::TestHost host;  // a fresh run for each case
        // Default settings are used, so their cool-down must be longer than zero. The clock is not
        // moved between the two requests, so the second comes 0 s after the first ad ended.
        AdsController& controller = MakeController(host, std::make_shared<const Ads::GeneralAdSettings>());
        auto unit = std::make_shared<AdsTests::FakeInterAd>("Inter");
        controller.interAdWaterfall().AddLastToWaterfall(unit);
        unit->loaded = true;
        controller.ShowInterAd({});
        unit->Finish(c.result);

        unit->loaded = true;
        Results results;
        controller.ShowInterAd([&](AdsResult r) { results.push_back(r); });
        // Without a cool-down the list stays empty because the second ad is on screen and has not
        // reported; the show count of 2 confirms it. With one, the refusal arrives at once and the
        // count stays 1.
        EXPECT_EQ(results, c.coolsDown ? Results{AdsResult::NotReady} : Results{}) << Ads::ToString(c.result);
        EXPECT_EQ(unit->showCount, c.coolsDown ? 1 : 2) << Ads::ToString(c.result);
    }
}

TEST_F(AdsControllerTest, DuringTheCoolDownRequestsAreRefusedWithoutBlockingUntilItRunsOut) {
    AdsController& controller = MakeControllerWithInterAd(5.0f);
    controller.ShowInterAd({});
    // The cool-down is counted from the end of the ad. Counted from its start, 30 s would have
    // used up the 5 s before the first request below.
    host.clock().AdvanceSeconds(30);  // how long the ad was on screen does not count
    interAd->Finish(AdsResult::Watched);
    interAd->loaded = true;

    for (double step : {0.0, 2.0, 2.999}) {  // 0 s, 2 s and 4.999 s after the ad ended
        host.clock().AdvanceSeconds(step);
        for (Request request : kRequests) {
            Results results;
            (controller.*request)(Record(results));
            EXPECT_EQ(results, Results{AdsResult::NotReady});
        }
        EXPECT_EQ(overlay->showCount, 1) << "a refusal never blocks the screen";
        ExpectNothingShowing(controller);
    }
    // The limit itself is open: a request at exactly 5 s is served. It also shows that the refusal
    // at 4.999 s did not start the wait afresh.
    host.clock().AdvanceSeconds(0.001);  // 5 s after
    controller.ShowInterAd({});
    EXPECT_EQ(interAd->showCount, 2);
    EXPECT_TRUE(controller.IsAdsShowing());
}

TEST_F(AdsControllerTest, ReturningToTheForegroundShowsAnAppOpenAdFromTheMainLoop) {
    AdsController& controller = MakeController();
    auto appOpen = std::make_shared<AdsTests::FakeAppOpenAd>("AppOpen");
    appOpen->loaded = true;
    controller.appOpenAdWaterfall().AddLastToWaterfall(appOpen);

    notifier->NotifyApplicationState(false);
    notifier->NotifyApplicationState(true);
    notifier->Flush();  // the worker has reported both, on its own thread
    EXPECT_EQ(appOpen->showCount, 0) << "the report waits for the main loop";
    // One entry for each report, going away and coming back.
    EXPECT_EQ(host.host().queue().PendingCount(), 2u);

    host.RunFrames(1);
    EXPECT_EQ(appOpen->showCount, 1);
    // The unit must be shown on the test's own thread, which runs the frames, not on the
    // notifier's worker.
    EXPECT_EQ(appOpen->showThread, std::this_thread::get_id());
    EXPECT_TRUE(controller.IsAdsShowing());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    appOpen->Finish(AdsResult::Watched);
    ExpectNothingShowing(controller);
}

TEST_F(AdsControllerTest, AForegroundReportWhileAnAdShowsOrDuringTheCoolDownShowsNoAppOpenAd) {
    AdsController& controller = MakeControllerWithInterAd();
    auto appOpen = std::make_shared<AdsTests::FakeAppOpenAd>("AppOpen");
    appOpen->loaded = true;
    controller.appOpenAdWaterfall().AddLastToWaterfall(appOpen);

    // Going away before the show matters: a return ends a show only when the background began
    // during it, so this ad has to stay.
    notifier->NotifyApplicationState(false);  // gone before the ad was asked for
    notifier->Flush();
    host.RunFrames(1);
    controller.ShowInterAd({});
    notifier->NotifyApplicationState(true);  // an interstitial is on screen
    notifier->Flush();
    host.RunFrames(1);
    EXPECT_EQ(appOpen->showCount, 0);
    EXPECT_TRUE(controller.IsAdsShowing()) << "no background came during the show";

    // The clock stands still from here, so the return below falls 0 s into the 5 s cool-down and
    // the loaded app-open ad must stay unshown.
    interAd->Finish(AdsResult::Watched);
    notifier->NotifyApplicationState(false);
    notifier->NotifyApplicationState(true);  // the cool-down runs
    notifier->Flush();
    host.RunFrames(1);
    EXPECT_EQ(appOpen->showCount, 0);
    ExpectNothingShowing(controller);
}

// Shows that end without their unit's report, and shows that must not.
class AdsLostShowEndingTest : public AdsControllerTest {
protected:
    // Flush waits for the worker to pass the report on, and the frame then delivers it to the
    // controller. Without both steps a test would look before anything had happened.
    void Background() {
        notifier->NotifyApplicationState(false);
        notifier->Flush();
        host.RunFrames(1);
    }
    void Foreground() {
        notifier->NotifyApplicationState(true);
        notifier->Flush();
        host.RunFrames(1);
    }
    // Counts the lines instead of asking whether one exists, so a repeated warning fails too. The
    // log is not cleared between shows, so the number grows through a test.
    std::size_t LostWarnings() {
        std::size_t count = 0;
        for (const auto& entry : host.log().Entries())
            if (entry.level == Engine::LogLevel::Warning &&
                entry.text.find("has gone without a result") != std::string::npos)
                ++count;
        return count;
    }
};

TEST_F(AdsLostShowEndingTest, ATapThatReachesTheOverlayAfterTheGraceEndsTheShowAsErrorAndTheUnitLoadsAnew) {
    AdsController& controller = MakeController(5.0f);
    auto inter = std::make_shared<AdsTests::FakeInterAd>("Inter");
    auto reward = std::make_shared<AdsTests::FakeRewardAd>("Reward");
    auto appOpen = std::make_shared<AdsTests::FakeAppOpenAd>("AppOpen");
    controller.interAdWaterfall().AddLastToWaterfall(inter);
    controller.rewardAdWaterfall().AddLastToWaterfall(reward);
    controller.appOpenAdWaterfall().AddLastToWaterfall(appOpen);
    // The three fakes have different types, so each case reaches its own through small functions.
    // They capture by reference and read the count when called.
    struct Case {
        Request request;
        std::function<int()> abandoned;
        std::function<void()> load;
    };
    // All cases run on one controller without waiting, although its cool-down is 5 s: a lost show
    // ends as Error, and that starts no cool-down.
    const Case cases[] = {
        {&AdsController::ShowInterAd, [&] { return inter->abandonCount; }, [&] { inter->loaded = true; }},
        {&AdsController::ShowRewardAd, [&] { return reward->abandonCount; }, [&] { reward->loaded = true; }},
        {&AdsController::ShowAppOpenAd, [&] { return appOpen->abandonCount; }, [&] { appOpen->loaded = true; }},
    };
    std::size_t expectedWarnings = 0;
    for (const Case& c : cases) {
        c.load();
        Results results;
        (controller.*c.request)(Record(results));
        overlay->Tap();  // at once: meant for what was under the finger
        // The taps come at 0 s, 0.49 s and then 0.51 s after the show began. The first two must be
        // ignored and the third must end the show, so the grace lies between the last two.
        host.clock().AdvanceSeconds(0.49);
        overlay->Tap();
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(c.abandoned(), 0);
        EXPECT_TRUE(controller.IsAdsShowing());

        host.clock().AdvanceSeconds(0.02);
        overlay->Tap();  // the ad has gone, or never came up
        EXPECT_EQ(results, Results{AdsResult::Error});
        EXPECT_EQ(c.abandoned(), 1) << "the unit drops its ad and loads anew";
        EXPECT_EQ(LostWarnings(), ++expectedWarnings) << "one warning line per lost show";
        ExpectNothingShowing(controller);
        overlay->Tap();  // nothing is showing: nothing happens
        EXPECT_EQ(results.size(), 1u);
    }
    // The app-open waterfall keeps its own note of an open ad. If ending a lost show did not clear
    // it, later app-open requests would be refused for good.
    EXPECT_TRUE(controller.appOpenAdWaterfall().IsAppOpenClosed()) << "the app-open waterfall is open again";
    appOpen->loaded = true;
    controller.ShowAppOpenAd({});
    // Once in the loop and once here.
    EXPECT_EQ(appOpen->showCount, 2) << "and serves the next request";
}

TEST_F(AdsLostShowEndingTest, ComingBackFromABackgroundThatBeganDuringTheShowEndsItWhenNoReportCame) {
    AdsController& controller = MakeControllerWithInterAd(5.0f);
    auto appOpen = std::make_shared<AdsTests::FakeAppOpenAd>("AppOpen");
    controller.appOpenAdWaterfall().AddLastToWaterfall(appOpen);
    Results results;
    controller.ShowInterAd(Record(results));
    Background();
    EXPECT_TRUE(controller.IsAdsShowing()) << "going to the background ends nothing";
    // Loaded only now, so that the return finds an app-open ad ready once the lost show has ended.
    appOpen->loaded = true;
    Foreground();
    EXPECT_TRUE(results.empty()) << "the ad may still report as the application comes back";
    // The return starts a short wait for a late report; the show ends in the first frame after it
    // runs out. Error starts no cool-down, so the app-open ad can follow in that same frame.
    host.clock().AdvanceSeconds(0.5);
    host.RunFrames(1);
    EXPECT_EQ(results, Results{AdsResult::Error});
    EXPECT_EQ(interAd->abandonCount, 1);
    EXPECT_EQ(LostWarnings(), 1u);
    EXPECT_EQ(appOpen->showCount, 1) << "the return shows a new app-open ad";
    appOpen->Finish(AdsResult::Watched);
    ExpectNothingShowing(controller);

    // An ad whose report comes while the application is away, or just after it
    // came back, ends on that report; so does one shown after the return.
    for (const bool reportFirst : {true, false}) {
        host.clock().AdvanceSeconds(6);  // past the cool-down
        interAd->loaded = true;
        controller.ShowInterAd(Record(results));
        Background();
        // The report comes either while away or 0.3 s after the return. The frames then go on to
        // 0.6 s, past the wait, which must find nothing left to end and must not add a second
        // result.
        if (reportFirst) interAd->Finish(AdsResult::Watched);
        Foreground();
        host.clock().AdvanceSeconds(0.3);
        host.RunFrames(1);
        if (!reportFirst) interAd->Finish(AdsResult::Watched);
        host.clock().AdvanceSeconds(0.3);
        host.RunFrames(1);
    }
    host.clock().AdvanceSeconds(6);
    interAd->loaded = true;
    Background();
    Foreground();
    controller.ShowInterAd(Record(results));
    // A full second is longer than the wait after a return, so a return wrongly tied to this later
    // show would have ended it by now.
    host.clock().AdvanceSeconds(1);
    host.RunFrames(1);
    EXPECT_TRUE(controller.IsAdsShowing()) << "the application was away before this show began";
    interAd->Finish(AdsResult::Watched);
    // One lost show, the two from the loop and this last one, each with a single result.
    EXPECT_EQ(results, (Results{AdsResult::Error, AdsResult::Watched, AdsResult::Watched, AdsResult::Watched}));
    EXPECT_EQ(interAd->abandonCount, 1);
    EXPECT_EQ(LostWarnings(), 1u);
}

TEST_F(AdsLostShowEndingTest, AnAdOnScreenIsNeverEndedHoweverLongItStaysAndItsCloseStartsTheCoolDown) {
    AdsController& controller = MakeControllerWithInterAd(5.0f);
    Results results;
    controller.ShowInterAd(Record(results));
    // Ten steps of 60 s with frames in between: neither time nor frames may end a show when there
    // was no tap and no return from the background.
    for (int minute = 0; minute < 10; ++minute) {
        host.clock().AdvanceSeconds(60);
        host.RunFrames(2);
    }
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(controller.IsAdsShowing());
    interAd->Finish(AdsResult::Watched);
    EXPECT_EQ(results, Results{AdsResult::Watched});
    interAd->loaded = true;
    // Refused although the ad came up ten minutes ago, because the 5 s run from its close.
    controller.ShowInterAd(Record(results));
    EXPECT_EQ(results, (Results{AdsResult::Watched, AdsResult::NotReady})) << "the cool-down runs";
    EXPECT_EQ(interAd->abandonCount, 0);
}

TEST_F(AdsLostShowEndingTest, AReportAfterTheShowWasEndedAsLostReachesNobody) {
    AdsController& controller = MakeControllerWithInterAd(0.0f);
    // A unit that keeps the callback when told to abandon the show, as a faulty one might.
    Ads::AdsCallback kept;
    // Puts the callback where the test can call it later, and throws when told to drop the ad. The
    // show must still end as Error, with the exception logged.
    struct KeepingUnit final : Ads::IInterAd {
        Ads::AdsCallback* kept = nullptr;
        bool loaded = true;
        void ShowAd(Ads::AdsCallback callback) override {
            loaded = false;
            *kept = std::move(callback);
        }
        bool IsLoaded() const override { return loaded; }
        void LoadAd() override {}
        void AbandonShow() override { throw std::runtime_error("cannot drop the ad"); }
    };
    auto unit = std::make_shared<KeepingUnit>();
    unit->kept = &kept;
    // The fixture's own unit stands first in the waterfall; unloaded, it is passed over and the
    // keeping unit is shown.
    interAd->loaded = false;
    controller.interAdWaterfall().AddLastToWaterfall(unit);
    Results results;
    controller.ShowInterAd(Record(results));
    // Well past the grace for taps, so the next tap ends the show.
    host.clock().AdvanceSeconds(1);
    overlay->Tap();
    EXPECT_EQ(results, Results{AdsResult::Error});
    EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Exception, "cannot drop the ad"));
    ExpectNothingShowing(controller);

    interAd->loaded = true;
    controller.ShowInterAd(Record(results));  // the next show is on screen
    // The old callback must be known as belonging to an ended show. Taken for the current one, it
    // would free the screen under the second ad and hand its caller a wrong result.
    kept(AdsResult::Watched);                 // the lost one reports at last
    EXPECT_EQ(results, Results{AdsResult::Error});
    EXPECT_TRUE(controller.IsAdsShowing()) << "a late report must not end the next show";
    interAd->Finish(AdsResult::Watched);
    EXPECT_EQ(results, (Results{AdsResult::Error, AdsResult::Watched}));
}

TEST_F(AdsControllerTest, ASecondControllerStaysInertAndTheFirstStaysTheInstance) {
    AdsController& first = MakeController();
    AdsController& second = MakeController(5.0f, "SecondAdsController");
    EXPECT_EQ(AdsController::Instance(), &first);
    EXPECT_TRUE(first.IsLive());
    EXPECT_FALSE(second.IsLive());
    // An inert controller has no waterfalls to hand out, so asking for one throws. Requests are
    // still answered NotReady, and the banner calls do nothing.
    EXPECT_THROW(second.interAdWaterfall(), Engine::InvalidOperationException);

    Results results;
    second.ShowRewardAd(Record(results));
    EXPECT_EQ(results, Results{AdsResult::NotReady});
    second.ShowBanner();
    second.HideBanner();

    // Only the first listens to the application state.
    auto appOpen = std::make_shared<AdsTests::FakeAppOpenAd>("AppOpen");
    appOpen->loaded = true;
    first.appOpenAdWaterfall().AddLastToWaterfall(appOpen);
    notifier->NotifyApplicationState(false);
    notifier->NotifyApplicationState(true);
    notifier->Flush();
    // Two reports with one listener. Had the second controller subscribed too, there would be
    // four.
    EXPECT_EQ(host.host().queue().PendingCount(), 2u);
}

TEST_F(AdsControllerTest, ADestroyedControllerIsNoLongerTheInstanceAndHearsNoMoreReports) {
    AdsController& controller = MakeController();
    // The frame after Destroy lets the removal take effect before the instance is checked.
    host.scene().Destroy(controller.gameObject());
    host.RunFrames(1);
    EXPECT_EQ(AdsController::Instance(), nullptr);

    notifier->NotifyApplicationState(false);
    notifier->NotifyApplicationState(true);
    notifier->Flush();
    // Nothing is queued at all, so no report can reach the destroyed controller in a later frame.
    EXPECT_EQ(host.host().queue().PendingCount(), 0u);

    AdsController& next = MakeController();  // a later scene's controller takes over
    EXPECT_EQ(AdsController::Instance(), &next);
}

TEST_F(AdsControllerTest, AFaultyUnitOrCallerNeverLeavesTheScreenBlocked) {
    // With no cool-down, each faulty case can start right after the watched ad before it.
    AdsController& controller = MakeControllerWithInterAd(0.0f);

    // A caller whose callback throws: logged, and the ad still ends.
    controller.ShowInterAd([](AdsResult) { throw std::runtime_error("caller broke"); });
    interAd->Finish(AdsResult::Watched);
    EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Exception, "caller broke"));
    ExpectNothingShowing(controller);

    // A unit that reports twice: the caller hears one result.
    Results results;
    interAd->loaded = true;
    controller.ShowInterAd(Record(results));
    // The first report ends the show. The second must reach neither the caller nor the screen and
    // leaves only a warning.
    interAd->FinishTwice(AdsResult::Watched, AdsResult::Error);
    EXPECT_EQ(results, Results{AdsResult::Watched});
    EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Warning, "second result"));

    // A unit that throws instead of presenting has failed to present.
    results.clear();
    interAd->loaded = true;
    interAd->throwOnShow = true;
    controller.ShowInterAd(Record(results));
    // The result is there when the request returns: the throw itself ends the show, and no Finish
    // is needed.
    EXPECT_EQ(results, Results{AdsResult::Error});
    EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Exception, "failed to present"));
    ExpectNothingShowing(controller);
}

TEST_F(AdsControllerTest, AnAppOpenUnitThatThrowsLeavesTheNextAppOpenRequestServed) {
    AdsController& controller = MakeController(0.0f);
    auto appOpen = std::make_shared<AdsTests::FakeAppOpenAd>("AppOpen");
    controller.appOpenAdWaterfall().AddLastToWaterfall(appOpen);
    appOpen->loaded = true;
    appOpen->throwOnShow = true;
    Results results;
    controller.ShowAppOpenAd(Record(results));
    EXPECT_EQ(results, Results{AdsResult::Error});
    // The waterfall marks its ad as open around a show, so the throw has to undo that mark as well
    // as free the screen.
    EXPECT_TRUE(controller.appOpenAdWaterfall().IsAppOpenClosed());
    ExpectNothingShowing(controller);

    appOpen->throwOnShow = false;
    controller.ShowAppOpenAd(Record(results));
    EXPECT_EQ(appOpen->showCount, 2) << "the waterfall must not think the failed ad is still open";
    appOpen->Finish(AdsResult::Watched);
    EXPECT_EQ(results, (Results{AdsResult::Error, AdsResult::Watched}));
    ExpectNothingShowing(controller);
}

TEST_F(AdsControllerTest, DestroyingTheControllerWhileAnAdShowsGivesTimeAndTouchesBack) {
    // Built by hand to use a real CanvasGroup in place of the fake. The overlay is an object of
    // its own, so it outlives the controller and can be checked afterwards.
    auto& overlayObject = host.scene().CreateObject("_blockingImage");
    auto& group = overlayObject.AddComponent<Engine::CanvasGroup>();
    auto& object = host.scene().CreateObject("AdsController");
    object.SetActive(false);
    auto& controller = object.AddComponent<AdsController>();
    controller.SetAdSettings(WithCoolDown(0));
    controller.SetBlockingImage(&group);
    object.SetActive(true);
    controller.interAdWaterfall().AddLastToWaterfall(interAd);
    interAd->loaded = true;
    Results results;
    controller.ShowInterAd(Record(results));
    // Makes sure the screen really was blocked; without it the check after the destruction could
    // pass for nothing.
    ASSERT_TRUE(group.blocksRaycasts());
    // A return from the background has begun the wait for a late report.
    notifier->NotifyApplicationState(false);
    notifier->NotifyApplicationState(true);
    notifier->Flush();
    host.RunFrames(1);

    host.scene().Destroy(object);
    host.RunFrames(1);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(group.blocksRaycasts());
    host.clock().AdvanceSeconds(1);
    host.RunFrames(2);  // the wait ends with nothing left to end
    // Destroying the controller gives back time and touches but reports nothing. The caller's
    // result is still to come from the unit.
    EXPECT_TRUE(results.empty());

    // The ad still ends for its caller; nothing touches the destroyed controller,
    // and the ad, which may still be on screen, is not dropped.
    interAd->Finish(AdsResult::Watched);
    // The callback handed to the unit must therefore work without the controller: it passes the
    // result on and leaves the time scale alone.
    EXPECT_EQ(results, Results{AdsResult::Watched});
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(interAd->abandonCount, 0);
}

TEST_F(AdsControllerTest, TheSceneOverlayBlocksRaycastsExactlyWhileAnAdShowsAndKeepsItsLook) {
    auto& overlayObject = host.scene().CreateObject("_blockingImage");
    auto& group = overlayObject.AddComponent<Engine::CanvasGroup>();  // blocks raycasts unless told otherwise
    // A value that is neither hidden nor opaque, so a controller that blocked touches by changing
    // the alpha would be caught at the end.
    group.SetAlpha(0.25f);
    auto& object = host.scene().CreateObject("AdsController");
    object.SetActive(false);
    auto& controller = object.AddComponent<AdsController>();
    controller.SetAdSettings(WithCoolDown(0));
    controller.SetBlockingImage(&group);
    object.SetActive(true);
    // The group began by blocking, so the controller must have switched it off on waking;
    // otherwise the application would ignore touches until the first ad had ended.
    EXPECT_FALSE(group.blocksRaycasts()) << "no ad is on screen at start";

    controller.interAdWaterfall().AddLastToWaterfall(interAd);
    interAd->loaded = true;
    controller.ShowInterAd({});
    EXPECT_TRUE(group.blocksRaycasts());
    interAd->Finish(AdsResult::Error);
    EXPECT_FALSE(group.blocksRaycasts());
    EXPECT_EQ(group.alpha(), 0.25f);
}

TEST_F(AdsControllerTest, BannerRequestsGoToTheBannerWaterfall) {
    AdsController& controller = MakeController();
    auto banner = std::make_shared<AdsTests::FakeBannerAd>("Banner");
    controller.bannerAdWaterfall().AddLastToWaterfall(banner);
    // The wish to hide comes before the banner has loaded and must be remembered, so the banner
    // stays hidden when its load is reported.
    controller.HideBanner();
    banner->ReportLoaded();
    EXPECT_FALSE(banner->visible);
    controller.ShowBanner();
    EXPECT_TRUE(banner->visible);
}

TEST_F(AdsControllerTest, WithoutSettingsItSaysWhichObjectLacksThemAndUsesTheDefaults) {
    auto& object = host.scene().CreateObject("Ads");
    // The object is active, so the controller wakes as soon as it is added, before settings could
    // be given. That is what brings the error line, and the controller works on all the same.
    auto& controller = object.AddComponent<AdsController>();
    EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Error, "AdsController on \"Ads\": _adSettings is not set"));
    controller.interAdWaterfall().AddLastToWaterfall(interAd);
    interAd->loaded = true;
    controller.ShowInterAd({});
    interAd->Finish(AdsResult::Watched);
    // Just inside the limit: 4.9 s is refused under a 5 s default, while a clearly shorter default
    // would have served the request.
    host.clock().AdvanceSeconds(4.9);
    Results results;
    controller.ShowInterAd(Record(results));
    EXPECT_EQ(results, Results{AdsResult::NotReady}) << "the default 5 s cool-down";
}

TEST(RegisterAdsComponentsTest, ScenesCanNameTheControllerItsSettingsAndItsBannerCalls) {
    Engine::ComponentRegistry registry;
    App::RegisterAdsComponents(registry);
    // Scenes find the type, its fields and its methods by these strings, so renaming one in the
    // registration would break the scenes that use it.
    const Engine::TypeInfo& info = registry.Get("AdsController");
    EXPECT_NE(info.FindField("_adSettings"), nullptr);
    EXPECT_NE(info.FindField("_blockingImage"), nullptr);
    EXPECT_NE(info.FindMethod("ShowBanner"), nullptr);
    EXPECT_NE(info.FindMethod("HideBanner"), nullptr);
    ASSERT_TRUE(info.create);
    EXPECT_NO_THROW(registry.Get("ConsentFormRequester"));
}

}  // namespace
