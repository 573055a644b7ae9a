/*
 * Builds network A's ad units around one controller and starts them once the SDK has initialised.
 * Create picks the identifiers and gives each unit a weak handle back to the controller.
 * Initialize registers a completion that raises a shared flag and queues LoadAd; the banner and
 * full-screen units read that flag through IsOwnerInitialized before they request anything.
 */
#include "app/ads/network_a/AdmobController.h"

#include "app/ads/settings/AdmobKeys.h"
#include "engine/core/MainThread.h"

namespace Admob {

// A controller that has already gone counts as not initialised, so a unit that outlives it sends
// no further request.
bool IsOwnerInitialized(const std::weak_ptr<const AdmobController>& owner) {
    auto controller = owner.lock();
    return controller && controller->IsInitialized();
}

std::shared_ptr<AdmobController> AdmobController::Create(std::shared_ptr<const Ads::AdmobParameters> parameters,
                                                         bool isTest) {
    std::shared_ptr<AdmobController> controller(new AdmobController());
    if (!parameters) parameters = std::make_shared<const Ads::AdmobParameters>();
    controller->Parameters = std::move(parameters);
    const Ads::AdmobKeys& keys = isTest ? Ads::AdmobKeys::TestKeys() : controller->Parameters->Keys();
    // Weak because the controller owns the units: a strong handle kept in a unit would form a
    // cycle that is never freed.
    std::weak_ptr<const AdmobController> owner = controller;
    controller->_sdk = NetworkA::IMobileAds::Current();
    controller->BannerAd = std::make_shared<Admob::BannerAd>(keys.BannerAdId, owner);
    controller->InterAd = std::make_shared<Admob::InterAd>(keys.InterstitialAdId, owner);
    controller->RewardAd = std::make_shared<Admob::RewardAd>(keys.RewardedAdId, owner);
    controller->NativeAdController = std::make_shared<Admob::NativeAdController>(keys.NativeAdId, owner);
    controller->AppOpenAd = std::make_shared<Admob::AppOpenAdController>(keys.AppOpenAdId, owner);
    return controller;
}

void AdmobController::Initialize() {
    ENGINE_ASSERT_MAIN_THREAD("Admob::AdmobController::Initialize");
    std::weak_ptr<AdmobController> weak = weak_from_this();
    auto initialized = _isInitialized;
    auto sdk = _sdk;
    // On the SDK's thread: the flag at once, everything else on the main loop.
    _sdk->Initialize([weak, initialized, sdk](const NetworkA::InitializationStatus&) {
        // Raised before the loads are queued, since a unit's LoadAd returns without a request
        // while the flag is false.
        initialized->store(true, std::memory_order_release);
        sdk->RunOnMainLoop([weak] {
            if (auto controller = weak.lock()) controller->LoadAd();
        });
    });
}

void AdmobController::LoadAd() {
    AppOpenAd->LoadAd();
    BannerAd->LoadAd();
    InterAd->LoadAd();
    RewardAd->LoadAd();
    NativeAdController->LoadAd();
}

}  // namespace Admob
