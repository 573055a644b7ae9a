/*
 * Ties network B's SDK to its three ad units. Create only builds the units; StartLoadingAds hands
 * the SDK the controller as a weakly held listener, and the SDK's success callback then starts the
 * three loads.
 */
#include "app/ads/network_b/VantorAdsController.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace VantorAds {

std::shared_ptr<VantorAdsController> VantorAdsController::Create(
    std::shared_ptr<const Ads::VantorAdsParameters> parameters, bool isTest) {
    // The shared_ptr must own the controller before StartLoadingAds, since weak_from_this is empty
    // without an owner.
    std::shared_ptr<VantorAdsController> controller(new VantorAdsController());
    // StartLoadingAds dereferences Parameters unchecked, so null becomes a default asset here.
    if (!parameters) parameters = std::make_shared<const Ads::VantorAdsParameters>();
    controller->Parameters = std::move(parameters);
    controller->_isTestAd = isTest;
    controller->_sdk = NetworkB::IVantorAds::Current();
    controller->BannerAd = VantorAds::BannerAd::Create();
    controller->InterAd = VantorAds::InterAd::Create();
    controller->RewardAd = VantorAds::RewardAd::Create();
    return controller;
}

void VantorAdsController::StartLoadingAds() {
    ENGINE_ASSERT_MAIN_THREAD("VantorAds::VantorAdsController::StartLoadingAds");
    _sdk->Initialize(Parameters->GameId(), _isTestAd, weak_from_this());
}

void VantorAdsController::OnInitializationComplete() {
    BannerAd->LoadAd();
    InterAd->LoadAd();
    RewardAd->LoadAd();
}

void VantorAdsController::OnInitializationFailed(const std::string& error, const std::string& message) {
    Engine::Log::Warning("Vantor Ads Initialization Failed: {} - {}", error, message);
}

}  // namespace VantorAds
