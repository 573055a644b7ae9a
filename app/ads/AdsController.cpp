#include "app/ads/AdsController.h"

#include <chrono>
#include <utility>

#include "app/ads/CanvasGroupAdsOverlay.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "app/ads/settings/AdSettingsFieldTraits.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/ui/CanvasGroup.h"

namespace Ads {
namespace {

// A Ref reads as gone once the controller has been destroyed, so a controller of
// an earlier host (an earlier test) is never handed out.
Engine::Ref<AdsController>& InstanceSlot() {
    static Engine::Ref<AdsController> instance;
    return instance;
}

}  // namespace

ENGINE_DEFINE_COMPONENT(AdsController)

void AdsController::Describe(Engine::TypeBuilder<AdsController>& type) {
    type.Field("_adSettings", &AdsController::_adSettings);
    type.Field("_blockingImage", &AdsController::_blockingImage);
    type.Method("ShowBanner", &AdsController::ShowBanner);
    type.Method("HideBanner", &AdsController::HideBanner);
}

AdsController::~AdsController() { StopListeningToAppState(); }

AdsController* AdsController::Instance() { return InstanceSlot().Get(); }

void AdsController::Awake() {
    // One controller per process: a second one stays inert, with no waterfalls
    // and no subscription, and is left in place.
    if (Instance() != nullptr) return;
    InstanceSlot() = this;
    _isLive = true;

    _appOpenAdWaterfall = std::make_unique<AppOpenAdWaterfall>();
    _bannerAdWaterfall = std::make_unique<BannerAdWaterfall>();
    _interAdWaterfall = std::make_unique<InterAdWaterfall>();
    _rewardAdWaterfall = std::make_unique<RewardAdWaterfall>();

    if (!_adSettings) {
        Engine::Log::Error("AdsController on \"{}\": _adSettings is not set; using the default ad settings",
                           gameObject().Path());
        _adSettings = std::make_shared<const GeneralAdSettings>();
    }
    _timer = std::make_unique<AdsTimer>(_adSettings->AdCoolDown());

    if (!_blockingOverlay && _blockingImage) _blockingOverlay = std::make_unique<CanvasGroupAdsOverlay>(_blockingImage);
    if (_blockingOverlay) {
        // A canvas group blocks raycasts unless told otherwise, and no ad is on
        // screen yet: start with the interface usable.
        _blockingOverlay->Hide();
        _blockingOverlay->SetTapHandler([self = Engine::Ref<AdsController>(this)] {
            if (self) self->OnOverlayTapped();
        });
    } else {
        Engine::Log::Warning(
            "AdsController on \"{}\": _blockingImage is not set; touches are not blocked while an ad shows",
            gameObject().Path());
    }

    // Both networks' controllers now; their SDKs start only once the consent step
    // has ended, which it reports by calling StartLoadingAds on the main loop.
    _admobController = Admob::AdmobController::Create(_adSettings->AdmobSettingsAsset(), _adSettings->IsTestAds());
    _vantorAdsController =
        VantorAds::VantorAdsController::Create(_adSettings->VantorAdsSettingsAsset(), _adSettings->IsTestAds());
    gameObject().AddComponent<ConsentFormRequester>().RequestConsent([self = Engine::Ref<AdsController>(this)] {
        if (self) self->StartLoadingAds();
    });

    // The notifier may report on a thread of its own: the report only crosses
    // to the main loop there, where the time scale and the overlay may be touched.
    _appStateNotifier = NetworkA::IAppStateNotifier::Current();
    Engine::MainThreadQueue* queue = &Engine::Host::Current().queue();
    _appStateSubscription = _appStateNotifier->SubscribeAppStateChanged(
        [queue, self = Engine::Ref<AdsController>(this)](NetworkA::AppState state) {
            // `self` is only read on the main thread, inside the posted action; the
            // queue outlives the controller, which unsubscribes before it goes.
            queue->Post([self, state] {
                if (self) self->OnAppStateChanged(state);
            });
        });
}

void AdsController::OnDestroy() {
    StopListeningToAppState();
    // The ad on screen will still report to its caller, but this controller will
    // not be there to end the show: give time and touches back now, or the rest
    // of the run stays frozen behind the overlay.
    if (_isAdsShowing) {
        _isAdsShowing = false;
        _showCompletion = nullptr;
        _abandonShow = nullptr;
        Engine::Time::SetTimeScale(1);
        if (_blockingOverlay) _blockingOverlay->Hide();
    }
    if (_blockingOverlay) _blockingOverlay->SetTapHandler({});
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
}

void AdsController::StopListeningToAppState() {
    if (_appStateSubscription && _appStateNotifier) {
        _appStateNotifier->UnsubscribeAppStateChanged(*_appStateSubscription);
    }
    _appStateSubscription.reset();
    _appStateNotifier.reset();
}

void AdsController::StartLoadingAds() {
    ENGINE_ASSERT_MAIN_THREAD("Ads::AdsController::StartLoadingAds");
    if (!_isLive) return;
    AddAdmobToWaterfall();
    _admobController->Initialize();
    AddVantorAdsToWaterfall();
    _vantorAdsController->StartLoadingAds();
}

// Network A's units go first in every waterfall, so network A wins whenever both
// networks have an ad ready.
void AdsController::AddAdmobToWaterfall() {
    _appOpenAdWaterfall->AddLastToWaterfall(_admobController->AppOpenAd);
    _bannerAdWaterfall->AddLastToWaterfall(_admobController->BannerAd);
    _interAdWaterfall->AddLastToWaterfall(_admobController->InterAd);
    _rewardAdWaterfall->AddLastToWaterfall(_admobController->RewardAd);
}

// Network B's banner, interstitial and rewarded units follow network A's; it has
// no app-open unit.
void AdsController::AddVantorAdsToWaterfall() {
    _bannerAdWaterfall->AddLastToWaterfall(_vantorAdsController->BannerAd);
    _interAdWaterfall->AddLastToWaterfall(_vantorAdsController->InterAd);
    _rewardAdWaterfall->AddLastToWaterfall(_vantorAdsController->RewardAd);
}

AppOpenAdWaterfall& AdsController::appOpenAdWaterfall() const {
    if (!_appOpenAdWaterfall) throw Engine::InvalidOperationException("this AdsController is not the live one");
    return *_appOpenAdWaterfall;
}

BannerAdWaterfall& AdsController::bannerAdWaterfall() const {
    if (!_bannerAdWaterfall) throw Engine::InvalidOperationException("this AdsController is not the live one");
    return *_bannerAdWaterfall;
}

InterAdWaterfall& AdsController::interAdWaterfall() const {
    if (!_interAdWaterfall) throw Engine::InvalidOperationException("this AdsController is not the live one");
    return *_interAdWaterfall;
}

RewardAdWaterfall& AdsController::rewardAdWaterfall() const {
    if (!_rewardAdWaterfall) throw Engine::InvalidOperationException("this AdsController is not the live one");
    return *_rewardAdWaterfall;
}

void AdsController::ShowInterAd(AdsCallback callback) {
    ENGINE_ASSERT_MAIN_THREAD("Ads::AdsController::ShowInterAd");
    if (_interAdWaterfall) {
        ShowFullScreenAd(*_interAdWaterfall, std::move(callback));
    } else if (callback) {
        callback(AdsResult::NotReady);
    }
}

void AdsController::ShowRewardAd(AdsCallback callback) {
    ENGINE_ASSERT_MAIN_THREAD("Ads::AdsController::ShowRewardAd");
    if (_rewardAdWaterfall) {
        ShowFullScreenAd(*_rewardAdWaterfall, std::move(callback));
    } else if (callback) {
        callback(AdsResult::NotReady);
    }
}

void AdsController::ShowAppOpenAd(AdsCallback callback) {
    ENGINE_ASSERT_MAIN_THREAD("Ads::AdsController::ShowAppOpenAd");
    if (_appOpenAdWaterfall) {
        ShowFullScreenAd(*_appOpenAdWaterfall, std::move(callback));
    } else if (callback) {
        callback(AdsResult::NotReady);
    }
}

template <class TWaterfall>
void AdsController::ShowFullScreenAd(TWaterfall& waterfall, AdsCallback callback) {
    if (!_timer->IsTimerEnd() || _isAdsShowing) {
        // Refused: no blocking, no change of time scale.
        if (callback) callback(AdsResult::NotReady);
        return;
    }

    // The caller's callback first, then the controller's end step, both with the
    // same result: the caller still sees the ad as showing, so a request made from
    // inside its callback is refused.
    auto delivered = std::make_shared<bool>(false);
    AdsCallback completion = [self = Engine::Ref<AdsController>(this), callback = std::move(callback),
                              delivered](AdsResult result) {
        // One request, one result: a unit that reports twice must not end a
        // second ad or complete the caller's step twice.
        if (*delivered) {
            Engine::Log::Warning(
                "an ad unit reported a second result ({}) for one show, or one after its show had ended; ignored",
                ToString(result));
            return;
        }
        *delivered = true;
        if (callback) {
            // A throwing caller must not leave the screen blocked and time frozen.
            Engine::Guarded("ad result callback", [&] { callback(result); });
        }
        if (self) self->AdsShowEnd(result);
    };

    AdsShowStart();
    ++_showNumber;
    _showCompletion = completion;
    // The waterfall belongs to this controller, which clears the step with the show.
    _abandonShow = [&waterfall] { waterfall.AbandonShow(); };
    _showStartedAt = Engine::Host::Current().clock().Now();
    _backgroundDuringShow = false;
    // A unit that throws instead of presenting has failed to present.
    if (!Engine::Guarded("showing an ad", [&] { waterfall.ShowAd(completion); }) && !*delivered)
        completion(AdsResult::Error);
}

void AdsController::AdsShowStart() {
    _isAdsShowing = true;
    Engine::Time::SetTimeScale(0);
    if (_blockingOverlay) _blockingOverlay->Show();
}

void AdsController::OnOverlayTapped() {
    if (!_isAdsShowing) return;
    const double sinceStart = Engine::ToSeconds(Engine::Host::Current().clock().Now() - _showStartedAt);
    if (sinceStart < kLostShowTapGrace) return;
    EndLostShow("a tap reached the application");
}

void AdsController::EndLostShow(const char* why) {
    if (!_isAdsShowing || !_showCompletion) return;
    Engine::Log::Warning("the ad on screen has gone without a result ({}); its show is ended as Error", why);
    AdsCallback completion = std::exchange(_showCompletion, nullptr);
    // First the unit: it forgets the show, so that nothing it reports later reaches
    // the caller, and loads its next ad.
    if (auto abandon = std::exchange(_abandonShow, nullptr)) {
        Engine::Guarded("dropping a lost ad", abandon);
    }
    completion(AdsResult::Error);
}

void AdsController::AdsShowEnd(AdsResult adsResult) {
    _isAdsShowing = false;
    _showCompletion = nullptr;
    _abandonShow = nullptr;
    _backgroundDuringShow = false;
    if (adsResult == AdsResult::Watched) _timer->StartTimer();
    // Back to 1, not to what it was: nothing else in the application changes it.
    Engine::Time::SetTimeScale(1);
    if (_blockingOverlay) _blockingOverlay->Hide();
}

void AdsController::OnAppStateChanged(NetworkA::AppState state) {
    if (state == NetworkA::AppState::Background) {
        if (_isAdsShowing) _backgroundDuringShow = true;
        return;
    }
    // Back from a background that began during the show: unless it reports soon,
    // the ad has gone.
    if (_isAdsShowing && _backgroundDuringShow) {
        _backgroundDuringShow = false;
        Engine::Host::Current().tasks().Start(EndShowUnlessReported(this, _showNumber),
                                              Engine::Ref<Engine::Object>(this));
        return;
    }
    // A refused app-open ad goes unnoticed: nobody is waiting for it.
    ShowAppOpenAd({});
}

Engine::Task<> AdsController::EndShowUnlessReported(Engine::Ref<AdsController> self, std::uint64_t show) {
    co_await Engine::Delay(
        std::chrono::duration_cast<Engine::Duration>(std::chrono::duration<double>(kLostShowForegroundGrace)));
    if (!self || !self->_isAdsShowing || self->_showNumber != show) co_return;
    self->EndLostShow("the application came back to the foreground");
    // The return asks for an app-open ad, as every return does.
    if (self) self->ShowAppOpenAd({});
}

void AdsController::ShowBanner() {
    if (_bannerAdWaterfall) _bannerAdWaterfall->Show();
}

void AdsController::HideBanner() {
    if (_bannerAdWaterfall) _bannerAdWaterfall->Hide();
}

}  // namespace Ads
