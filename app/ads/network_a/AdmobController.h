#pragma once
// Network A: its SDK and its ad units. Made by the ads controller when it awakes;
// nothing is requested until Initialize (after the consent step). The SDK reports
// its initialisation on a thread of its own: IsInitialized turns true there at
// once (an atomic flag), and the first loads of every unit are queued onto the
// main loop.
//
//   auto admob = Admob::AdmobController::Create(settings.AdmobSettingsAsset(), settings.IsTestAds());
//   waterfall.AddLastToWaterfall(admob->InterAd);
//   admob->Initialize();

#include <atomic>
#include <memory>

#include "app/ads/native/NativeAdController.h"
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/RewardAd.h"
#include "app/ads/settings/AdmobParameters.h"
#include "sdk/network_a/IMobileAds.h"

namespace Admob {

class AdmobController final : public std::enable_shared_from_this<AdmobController> {
public:
    // Takes the test identifiers when `isTest`, the parameters' keys otherwise.
    static std::shared_ptr<AdmobController> Create(std::shared_ptr<const Ads::AdmobParameters> parameters, bool isTest);

    void Initialize();
    bool IsInitialized() const { return _isInitialized->load(std::memory_order_acquire); }

    std::shared_ptr<const Ads::AdmobParameters> Parameters;
    std::shared_ptr<Admob::BannerAd> BannerAd;
    std::shared_ptr<Admob::InterAd> InterAd;
    std::shared_ptr<Admob::RewardAd> RewardAd;
    std::shared_ptr<Admob::NativeAdController> NativeAdController;
    std::shared_ptr<Admob::AppOpenAdController> AppOpenAd;

private:
    AdmobController() = default;
    void LoadAd();

    // Shared with the SDK's completion, which may run on another thread.
    std::shared_ptr<std::atomic<bool>> _isInitialized = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<NetworkA::IMobileAds> _sdk;
};

}  // namespace Admob
