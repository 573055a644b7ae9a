#pragma once
// Network B: its SDK and its three units (banner, interstitial, rewarded). Made
// by the ads controller when it awakes; StartLoadingAds (after the consent step)
// initialises the SDK with the game identifier and the test flag, and a complete
// initialisation loads the three units. A failed one is logged and leaves network
// B without ads for the run.
//
//   auto vantor = VantorAds::VantorAdsController::Create(settings.VantorAdsSettingsAsset(), settings.IsTestAds());
//   vantor->StartLoadingAds();

#include <memory>
#include <string>

#include "app/ads/network_b/BannerAd.h"
#include "app/ads/network_b/InterAd.h"
#include "app/ads/network_b/RewardAd.h"
#include "app/ads/settings/VantorAdsParameters.h"
#include "sdk/network_b/IVantorAds.h"

namespace VantorAds {

class VantorAdsController final : public NetworkB::IInitializationListener,
                                  public std::enable_shared_from_this<VantorAdsController> {
public:
    static std::shared_ptr<VantorAdsController> Create(std::shared_ptr<const Ads::VantorAdsParameters> parameters,
                                                       bool isTest);

    void StartLoadingAds();
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error, const std::string& message) override;

    std::shared_ptr<const Ads::VantorAdsParameters> Parameters;
    std::shared_ptr<VantorAds::BannerAd> BannerAd;
    std::shared_ptr<VantorAds::InterAd> InterAd;
    std::shared_ptr<VantorAds::RewardAd> RewardAd;

    bool IsTestAd() const { return _isTestAd; }

private:
    VantorAdsController() = default;

    bool _isTestAd = false;
    std::shared_ptr<NetworkB::IVantorAds> _sdk;
};

}  // namespace VantorAds
