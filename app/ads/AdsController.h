#pragma once
// The one entry point through which the application asks for advertising. It is
// a scene component that lives for the whole run; the first one to awake becomes
// AdsController::Instance(), builds one waterfall per format and the cool-down
// timer, and listens to network A's application-state notifier, so that every
// return to the foreground asks for an app-open ad.
//
//   if (auto* ads = Ads::AdsController::Instance()) {
//       ads->ShowInterAd([this](Ads::AdsResult) { CompletePop(); });
//   }
//
// The callback of a full-screen request is called exactly once: at once, inside
// the call, when the request is refused (an ad is already showing, the cool-down
// runs) or nothing is ready; otherwise later, from the main loop, when the ad has
// ended. While a full-screen ad is on screen the host's time scale is 0 and the
// blocking overlay takes every touch; the caller's callback runs while that is
// still so, and the controller's own end step follows it. After an ad that was
// watched, full-screen requests are refused for the configured cool-down.
//
// The waterfalls stay empty until the network start-up fills them (StartLoadingAds,
// once consent has been settled), so until then every request is answered
// NotReady at once and the application goes on without an ad.
//
// Scene file (the overlay's canvas group is found by the path of its object):
//   {"type": "AdsController", "_adSettings": "ads/GeneralAdSettings.json",
//    "_blockingImage": "AdsCanvas/_blockingImage"}

#include <memory>
#include <optional>

#include "app/ads/AdsResult.h"
#include "app/ads/AdsTimer.h"
#include "app/ads/AppOpenAdWaterfall.h"
#include "app/ads/BannerAdWaterfall.h"
#include "app/ads/IAdsOverlay.h"
#include "app/ads/InterAdWaterfall.h"
#include "app/ads/RewardAdWaterfall.h"
#include "app/ads/settings/GeneralAdSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilder.h"
#include "sdk/network_a/IAppStateNotifier.h"

namespace Engine {
class CanvasGroup;
}

namespace Ads {

class AdsController final : public Engine::Component {
    ENGINE_COMPONENT(AdsController)
public:
    ~AdsController() override;

    // The live controller of the process, or nullptr when there is none (no scene
    // has one, or it has been destroyed).
    static AdsController* Instance();

    // The network start-up's consent callback: puts network A's units and then
    // network B's into the waterfalls and lets both networks start loading.
    void StartLoadingAds();

    void ShowInterAd(AdsCallback callback = {});
    void ShowRewardAd(AdsCallback callback = {});
    void ShowAppOpenAd(AdsCallback callback = {});
    // Banners are shown by default; nothing in the application hides them.
    void ShowBanner();
    void HideBanner();

    // A full-screen ad is showing: from the request until its result has been
    // delivered.
    bool IsAdsShowing() const { return _isAdsShowing; }
    // This controller is the live one (a second controller in a scene stays inert).
    bool IsLive() const { return _isLive; }

    // What the scene file sets; code that builds a controller itself (tests) sets
    // it before the controller awakes, which is when it is read.
    void SetAdSettings(std::shared_ptr<const GeneralAdSettings> adSettings) { _adSettings = std::move(adSettings); }
    // The canvas group that takes every touch while an ad is showing.
    void SetBlockingImage(Engine::Ref<Engine::CanvasGroup> blockingImage) { _blockingImage = std::move(blockingImage); }
    // Any other overlay in its place (tests give a recording one).
    void SetBlockingOverlay(std::unique_ptr<IAdsOverlay> overlay) { _blockingOverlay = std::move(overlay); }

    // The waterfalls of the live controller, for the network start-up (and tests);
    // InvalidOperationException on an inert one.
    AppOpenAdWaterfall& appOpenAdWaterfall() const;
    BannerAdWaterfall& bannerAdWaterfall() const;
    InterAdWaterfall& interAdWaterfall() const;
    RewardAdWaterfall& rewardAdWaterfall() const;

    static void Describe(Engine::TypeBuilder<AdsController>& type);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class TWaterfall>
    void ShowFullScreenAd(TWaterfall& waterfall, AdsCallback callback);
    void AdsShowStart();
    void AdsShowEnd(AdsResult adsResult);
    void OnAppStateChanged(NetworkA::AppState state);
    void AddAdmobToWaterfall();
    void AddVantorAdsToWaterfall();
    void StopListeningToAppState();

    std::shared_ptr<const GeneralAdSettings> _adSettings;
    Engine::Ref<Engine::CanvasGroup> _blockingImage;
    // What the controller switches: the canvas group above, or an overlay given
    // in its place.
    std::unique_ptr<IAdsOverlay> _blockingOverlay;
    std::unique_ptr<AppOpenAdWaterfall> _appOpenAdWaterfall;
    std::unique_ptr<BannerAdWaterfall> _bannerAdWaterfall;
    std::unique_ptr<InterAdWaterfall> _interAdWaterfall;
    std::unique_ptr<RewardAdWaterfall> _rewardAdWaterfall;
    std::unique_ptr<AdsTimer> _timer;
    bool _isAdsShowing = false;
    bool _isLive = false;

    // The notifier this controller listens to, kept so that it unsubscribes from
    // the same one even if another is installed meanwhile.
    std::shared_ptr<NetworkA::IAppStateNotifier> _appStateNotifier;
    std::optional<Engine::SubscriptionId> _appStateSubscription;
};

}  // namespace Ads
