#pragma once
// A loaded full-screen ad of network A (interstitial, rewarded or app-open). Its
// notifications may come on a thread of the SDK's own: a handler hands them to
// the main loop (IMobileAds::RunOnMainLoop) and touches nothing of the scene.
//
//   ad->SetFullScreenContentClosed([weak] { ... });
//   ad->SetFullScreenContentFailed([weak](const NetworkA::AdError&) { ... });
//   if (ad->CanShowAd()) ad->Show();         // rewarded: ad->Show([](const Reward&) { ... })
//   ad->Destroy();

#include <functional>

#include "sdk/network_a/MobileAdsTypes.h"

namespace NetworkA {

class IFullScreenAd {
public:
    virtual ~IFullScreenAd() = default;

    // True while the loaded ad may be presented.
    virtual bool CanShowAd() const = 0;
    // Presents the ad full screen; main thread. A rewarded ad calls `onReward` when
    // the user has earned the reward.
    virtual void Show(std::function<void(const Reward&)> onReward = {}) = 0;
    // Releases the ad; no notification follows.
    virtual void Destroy() = 0;

    // Reported once when the user has closed a presented ad.
    virtual void SetFullScreenContentClosed(std::function<void()> handler) = 0;
    // Reported when the presentation fails.
    virtual void SetFullScreenContentFailed(std::function<void(const AdError&)> handler) = 0;
};

}  // namespace NetworkA
