#pragma once
// A test world for the ads code on the SDK stand-ins: a TestHost, the three
// stand-ins made from one ads profile and installed for the test's length, and an
// ads controller made as the scene makes it (settings, then awake).
//
//   AdsTests::StandInWorld world(R"({"networkA": {"interstitial": {"loads": ["fill"]}}})");
//   auto& controller = world.MakeController();
//   world.Frames(3);        // frames, each followed by the stand-ins' report threads
//
// Frames() waits on the report threads after every frame, never on a timer, so
// what a stand-in reports in one frame has reached the main loop by the next.

#include <cmath>
#include <memory>
#include <string>

#include "app/ads/AdsController.h"
#include "engine/automation/SceneQuery.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "sdk/consent/ConsentStandIn.h"
#include "sdk/network_a/AppStateEventNotifier.h"
#include "sdk/network_a/MobileAdsStandIn.h"
#include "sdk/network_b/VantorAdsStandIn.h"
#include "sdk/standin/AdsProfile.h"
#include "support/TestHost.h"

namespace AdsTests {

class StandInWorld {
public:
    explicit StandInWorld(const std::string& profileJson)
        : profile(StandIns::AdsProfile::Parse(profileJson, "test profile")) {
        host.SetScreen(1080, 1920);
        networkA = std::make_shared<NetworkA::MobileAdsStandIn>(profile.networkA, host.host());
        networkB = std::make_shared<NetworkB::VantorAdsStandIn>(profile.networkB, host.host());
        consent = std::make_shared<Consent::ConsentStandIn>(profile.consent, host.host(),
                                                            host.dataFolder() / Consent::ConsentStandIn::kAnswerFile);
        NetworkA::IMobileAds::Install(networkA);
        NetworkB::IVantorAds::Install(networkB);
        Consent::IConsentInformation::Install(consent);
        NetworkA::IAppStateNotifier::Install(notifier);
    }
    ~StandInWorld() {
        NetworkA::IMobileAds::Install(nullptr);
        NetworkB::IVantorAds::Install(nullptr);
        Consent::IConsentInformation::Install(nullptr);
        NetworkA::IAppStateNotifier::Install(nullptr);
        networkA->reportThread().Stop();
        consent->Flush();
    }
    StandInWorld(const StandInWorld&) = delete;
    StandInWorld& operator=(const StandInWorld&) = delete;

    Ads::AdsController& MakeController(std::shared_ptr<Ads::GeneralAdSettings> settings = nullptr) {
        if (!settings) settings = std::make_shared<Ads::GeneralAdSettings>();
        // As the scene has it: an invisible raycast target over the whole screen.
        auto& blocking = host.CreateCanvas("AdsCanvas", 30000).CreateChild<Engine::RectTransform>("_blockingImage");
        auto& rect = *blocking.GetTransform<Engine::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        blocking.AddComponent<Engine::Image>().SetColor({0, 0, 0, 0});
        blockingGroup = &blocking.AddComponent<Engine::CanvasGroup>();
        auto& object = host.scene().CreateObject("Ads");
        object.SetActive(false);
        auto& controller = object.AddComponent<Ads::AdsController>();
        controller.SetAdSettings(std::move(settings));
        controller.SetBlockingImage(blockingGroup);
        object.SetActive(true);
        return controller;
    }

    void Flush() {
        networkA->Flush();
        consent->Flush();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            host.RunFrames(1);
            Flush();
        }
    }
    // Runs frames until `seconds` of clock time have passed.
    void Advance(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / Testing::TestHost::kFrameStep));
        Frames(frames);
    }

    bool Shows(const std::string& text) const { return Engine::SceneQuery::AnyVisibleTextContains(text); }
    // Taps the control showing `text` through the event system; false if there is none.
    bool Tap(const std::string& text) {
        const Engine::TapTarget target = Engine::SceneQuery::ControlWithText(text);
        if (!target.object) return false;
        host.Tap(target.point);
        Flush();
        return true;
    }

    // A press and release in the middle of the screen, on whatever is on top there.
    void TapScreen() {
        host.Tap({Engine::Screen::width() / 2, Engine::Screen::height() / 2});
        Flush();
    }
    // The application goes to the background and comes back, and the reports have
    // reached the main loop.
    void BackgroundAndForeground() {
        notifier->NotifyApplicationState(false);
        notifier->NotifyApplicationState(true);
        notifier->Flush();
        Frames(1);
    }
    // Warning lines of the log that contain `text`.
    std::size_t Warnings(const std::string& text) {
        std::size_t count = 0;
        for (const auto& entry : host.log().Entries())
            if (entry.level == Engine::LogLevel::Warning && entry.text.find(text) != std::string::npos) ++count;
        return count;
    }

    Testing::TestHost host;
    StandIns::AdsProfile profile;
    std::shared_ptr<NetworkA::MobileAdsStandIn> networkA;
    std::shared_ptr<NetworkB::VantorAdsStandIn> networkB;
    std::shared_ptr<Consent::ConsentStandIn> consent;
    std::shared_ptr<NetworkA::AppStateEventNotifier> notifier = std::make_shared<NetworkA::AppStateEventNotifier>();
    Engine::CanvasGroup* blockingGroup = nullptr;
};

}  // namespace AdsTests
