#pragma once
// What the SDK stand-ins put on screen, drawn with the engine's interface on a
// canvas of their own above every page and above the ads controller's blocking
// overlay: a full-screen test ad with its title and a "Close ad" button, a test
// banner at the bottom, and the consent form. Main thread only.
//
//   auto ad = StandIns::StandInScreen::ShowFullScreenAd("Test ad: network A, interstitial", [] { closed(); });
//   StandIns::StandInScreen::SetCountdown(ad, "Reward in 3 s");
//   StandIns::StandInScreen::Remove(ad);

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace StandIns {

class StandInScreen {
public:
    // The canvas order of the stand-ins' canvas: above the pages and the blocking
    // overlay of the ads controller.
    static constexpr int kSortingOrder = 32000;
    // The height of a test banner in canvas units: the room that the pages keep free.
    static constexpr float kBannerHeight = 100;

    static Engine::Ref<Engine::GameObject> ShowFullScreenAd(const std::string& title, std::function<void()> onClose);
    static void SetCountdown(const Engine::Ref<Engine::GameObject>& ad, const std::string& text);
    static Engine::Ref<Engine::GameObject> ShowBanner(const std::string& text);
    static Engine::Ref<Engine::GameObject> ShowConsentForm(std::function<void()> onConsent,
                                                           std::function<void()> onRefuse);
    // Destroys what one of the calls above put up; nothing if it is gone already.
    static void Remove(const Engine::Ref<Engine::GameObject>& shown);
};

}  // namespace StandIns
