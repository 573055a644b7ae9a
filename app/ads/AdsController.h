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
// When it awakes the controller also makes network A's and network B's
// controllers and starts the consent step; the waterfalls stay empty until that
// step has ended and StartLoadingAds has put the units in (network A's first), so
// until then every request is answered NotReady at once and the application goes
// on without an ad.
//
// A show ends on its unit's report, however long the ad stays on screen. Beside
// that, the controller ends a show as Error, with one warning, only when it knows
// that the ad has gone without a report, so that an SDK that loses a result
// cannot leave the application frozen behind the overlay:
//   - a press lands on the blocking overlay more than kLostShowTapGrace after the
//     show began: a full-screen ad covers the application, so a press that
//     reaches it means the ad has gone (or never came up);
//   - the application comes back to the foreground after it went to the
//     background during the show, and no report has come kLostShowForegroundGrace
//     after the return (an ad closed while the application was away, or whose own
//     screen paused the application's, reports about when the application comes
//     back).
// The waterfall's unit is then told to drop its ad and load a new one, and the
// app-open waterfall opens again (AbandonShow), so the next request is served.
//
// Main thread only: SDK reports reach the controller through the main loop, and
// debug builds stop with a message when an entry point is called from elsewhere.
//
// Scene file (the overlay's canvas group is found by the path of its object):
//   {"type": "AdsController", "_adSettings": "ads/GeneralAdSettings.json",
//    "_blockingImage": "AdsCanvas/_blockingImage"}

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/ads/AdsResult.h"
#include "app/ads/AdsTimer.h"
#include "app/ads/AppOpenAdWaterfall.h"
#include "app/ads/BannerAdWaterfall.h"
#include "app/ads/IAdsOverlay.h"
#include "app/ads/InterAdWaterfall.h"
#include "app/ads/RewardAdWaterfall.h"
#include "app/ads/network_a/AdmobController.h"
#include "app/ads/network_b/VantorAdsController.h"
#include "app/ads/settings/GeneralAdSettings.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeBuilder.h"
#include "sdk/network_a/IAppStateNotifier.h"

namespace Engine {
class CanvasGroup;
}

namespace Ads {

class AdsController final : public Engine::Component {
    ENGINE_COMPONENT(AdsController)
public:
    // Presses on the blocking overlay sooner than this after a show began are
    // taken as meant for what was under the finger as the ad was asked for.
    static constexpr double kLostShowTapGrace = 0.5;
    // How long after a return to the foreground a show may still report, when the
    // application went to the background during it.
    static constexpr double kLostShowForegroundGrace = 0.5;

    ~AdsController() override;

    // The live controller of the process, or nullptr when there is none (no scene
    // has one, or it has been destroyed).
    static AdsController* Instance();

    // The network start-up's consent callback: puts network A's units and then
    // network B's into the waterfalls and lets both networks start loading.
    void StartLoadingAds();

    // Network A's and network B's controllers, made when the controller awakes
    // (nullptr on an inert controller).
    const std::shared_ptr<Admob::AdmobController>& AdmobController() const { return _admobController; }
    const std::shared_ptr<VantorAds::VantorAdsController>& VantorAdsController() const { return _vantorAdsController; }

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
    void OnOverlayTapped();
    static Engine::Task<> EndShowUnlessReported(Engine::Ref<AdsController> self, std::uint64_t show);
    // Ends the show on screen as Error, without its unit's report.
    void EndLostShow(const char* why);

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
    std::shared_ptr<Admob::AdmobController> _admobController;
    std::shared_ptr<VantorAds::VantorAdsController> _vantorAdsController;
    // The show on screen: its number (so that a check made for one show never
    // ends a later one), its completion, the step that tells its waterfall it has
    // ended without a report, when it began (host clock), and whether the
    // application has gone to the background since.
    std::uint64_t _showNumber = 0;
    AdsCallback _showCompletion;
    std::function<void()> _abandonShow;
    Engine::TimePoint _showStartedAt{};
    bool _backgroundDuringShow = false;

    // The notifier this controller listens to, kept so that it unsubscribes from
    // the same one even if another is installed meanwhile.
    std::shared_ptr<NetworkA::IAppStateNotifier> _appStateNotifier;
    std::optional<Engine::SubscriptionId> _appStateSubscription;
};

}  // namespace Ads
