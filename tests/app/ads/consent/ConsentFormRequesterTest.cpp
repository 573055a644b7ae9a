#include <gtest/gtest.h>

#include "../StandInWorld.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "sdk/analytics/ErrorReporterStandIn.h"
#include "sdk/analytics/ErrorReporting.h"

namespace {

struct ConsentWorld : AdsTests::StandInWorld {
    explicit ConsentWorld(const std::string& profileJson) : StandInWorld(profileJson) {}

    void Request() {
        requester = &host.scene().CreateObject("Ads").AddComponent<Ads::ConsentFormRequester>();
        requester->RequestConsent([this] { ++calls; });
    }
    // Frames until the consent stand-in has answered, without the frame after it.
    void UntilAnswered() {
        for (int i = 0; i < 10 && !answered(); ++i) {
            host.RunFrames(1);
            Flush();
        }
    }
    bool answered() const { return calls > 0; }

    std::shared_ptr<Analytics::ErrorReporterStandIn> reporter = std::make_shared<Analytics::ErrorReporterStandIn>();
    // Built from `reporter`, so it must stay declared after it: members are built in declaration
    // order and destroyed in reverse.
    Analytics::ErrorReporting::Scope scope{reporter};
    Ads::ConsentFormRequester* requester = nullptr;
    int calls = 0;
};

TEST(ConsentFormRequesterTest, EveryEndOfTheStepCallsBackOnceInTheNextFrameWithItsReport) {
    struct Case {
        const char* name;
        const char* profile;
        // Null where no error is expected. The search in the report text below relies on this
        // being set whenever `reports` is not 0.
        const char* errorLine;
        std::size_t reports;
        Analytics::ErrorReportForm form;
    };
    // In the second case a form is required, yet the count reaches 1 without a tap: a failed
    // update ends the step before an answer is awaited. The two failures differ in kind, with the
    // update reported as Error and the form as Condition.
    const Case cases[] = {
        {"no form required", R"({"consent": {"form": "not-required"}})", nullptr, 0, {}},
        {"the update fails (no network)", R"({"consent": {"update": {"error": "No network"}, "form": "required"}})",
         "No network", 1, Analytics::ErrorReportForm::Error},
        {"the form fails", R"({"consent": {"form": {"error": "Form unavailable"}}})", "Form unavailable", 1,
         Analytics::ErrorReportForm::Condition},
    };
    for (const Case& c : cases) {
        // A new world for each case starts the callback count and the reports at zero.
        ConsentWorld world(c.profile);
        world.Request();
        EXPECT_EQ(world.consent->LastParameters()->tagForUnderAgeOfConsent, false) << c.name;
        world.consent->Flush();
        // The SDK's answer comes on its own thread; the callback waits for a frame.
        for (int i = 0; i < 4; ++i) {
            world.host.RunFrames(1);
            world.Flush();
        }
        EXPECT_EQ(world.calls, 1) << c.name;
        world.Frames(5);
        EXPECT_EQ(world.calls, 1) << c.name << ": once only";
        if (c.errorLine) {
            EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Error, c.errorLine)) << c.name;
        }
        // Asserted because `Reports()[0]` below needs an entry; a mismatch leaves the whole test,
        // later cases included.
        ASSERT_EQ(world.reporter->Count(), c.reports) << c.name;
        if (c.reports) {
            const auto report = world.reporter->Reports()[0];
            EXPECT_EQ(report.form, c.form) << c.name;
            EXPECT_NE(report.text.find(c.errorLine), std::string::npos) << c.name;
        }
    }
}

TEST(ConsentFormRequesterTest, ARequiredFormWaitsForTheAnswerWhichIsKeptForTheNextRun) {
    {
        ConsentWorld world(R"({"consent": {"form": "required"}})");
        world.Request();
        world.Frames(5);
        EXPECT_TRUE(world.Shows("Your privacy"));
        EXPECT_EQ(world.calls, 0) << "nothing until the user answers";
        ASSERT_TRUE(world.Tap("Do not consent"));
        world.Frames(3);
        EXPECT_EQ(world.calls, 1) << "a refusal ends the step too";
        EXPECT_FALSE(world.Shows("Your privacy"));
        EXPECT_EQ(world.consent->StoredAnswer(), false);

        // A later start with the same data folder: no form.
        auto again = std::make_shared<Consent::ConsentStandIn>(
            world.profile.consent, world.host.host(), world.host.dataFolder() / Consent::ConsentStandIn::kAnswerFile);
        Consent::IConsentInformation::Install(again);
        int calls = 0;
        world.host.scene().CreateObject("Later").AddComponent<Ads::ConsentFormRequester>().RequestConsent(
            [&] { ++calls; });
        for (int i = 0; i < 5; ++i) {
            world.host.RunFrames(1);
            again->Flush();
        }
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(world.Shows("Your privacy"));
    }
}

TEST(ConsentFormRequesterTest, ARequesterDestroyedBeforeTheAnswerIsNeverCalled) {
    ConsentWorld world(R"({"consent": {"delayMs": 500}})");
    world.Request();
    world.host.scene().Destroy(world.requester->gameObject());
    // One second outlasts the 500 ms delay, so the answer falls due after the requester has gone.
    // The world and its counter are still alive, so a stray call would show.
    world.Advance(1);
    EXPECT_EQ(world.calls, 0);
}

}  // namespace
