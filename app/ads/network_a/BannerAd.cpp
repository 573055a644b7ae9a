#include "app/ads/network_a/BannerAd.h"

#include "app/ads/network_a/FullScreenAdUnit.h"  // IsOwnerInitialized
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/host/Host.h"

namespace Admob {
namespace {

Engine::Task<> RetryAfter(std::weak_ptr<BannerAd> weak, Engine::DelayAwaiter wait,
                          std::shared_ptr<NetworkA::IMobileAds> sdk) {
    co_await wait;
    if (weak.expired()) co_return;
    sdk->RunOnMainLoop([weak] {
        if (auto unit = weak.lock()) unit->LoadAd();
    });
}

}  // namespace

BannerAd::BannerAd(std::string adId, std::weak_ptr<const AdmobController> owner)
    : _retryDelayer(RequestRetryDelayer::kUnitMaxRetryAttempt),
      _adId(std::move(adId)),
      _admobController(std::move(owner)),
      _sdk(NetworkA::IMobileAds::Current()) {}

// The view goes with the SDK's own clean-up; at the end of the run the scene that
// shows it is going too, so nothing is asked of it here.
BannerAd::~BannerAd() = default;

Engine::Subscription BannerAd::ListenOnLoadedEvent(LoadedHandler handler) {
    return _onLoadedEvent.Listen(std::move(handler));
}

void BannerAd::LoadAd() {
    ENGINE_ASSERT_MAIN_THREAD("Admob::BannerAd::LoadAd");
    if (_bannerAd) {
        _bannerAd->Destroy();
        _bannerAd.reset();
        _loadedSubscription.reset();
    }
    if (_adId.empty() || !IsOwnerInitialized(_admobController) || _isLoading || _isRecieveNoFill) return;
    _isLoading = true;
    _bannerAd = _sdk->CreateBannerView(_adId, NetworkA::AdSize::Banner(), NetworkA::AdPosition::Bottom);
    std::weak_ptr<BannerAd> weak = weak_from_this();
    auto sdk = _sdk;
    const NetworkA::IBannerView* view = _bannerAd.get();
    // Reports carry the view they came from: one from a view that has since been
    // replaced is not this unit's any more.
    _loadedSubscription = _bannerAd->SubscribeLoaded([weak, sdk, view] {
        sdk->RunOnMainLoop([weak, view] {
            if (auto unit = weak.lock()) unit->OnLoaded(view);
        });
    });
    _bannerAd->SubscribeLoadFailed([weak, sdk, view](const NetworkA::LoadAdError& error) {
        sdk->RunOnMainLoop([weak, view, error] {
            if (auto unit = weak.lock()) unit->OnFailedToLoad(view, error);
        });
    });
    _bannerAd->LoadAd(NetworkA::AdRequest{});
}

void BannerAd::OnLoaded(const NetworkA::IBannerView* view) {
    if (view != _bannerAd.get() || !_loadedSubscription) return;
    _isLoading = false;
    _retryDelayer.Reset();
    // Later refreshes of this view are not reported: unsubscribe before raising,
    // so that a handler that replaces the view finds nothing left to undo.
    _bannerAd->UnsubscribeLoaded(*_loadedSubscription);
    _loadedSubscription.reset();
    auto self = shared_from_this();
    _onLoadedEvent.Raise(*this);
}

void BannerAd::OnFailedToLoad(const NetworkA::IBannerView* view, const NetworkA::LoadAdError& error) {
    if (view != _bannerAd.get()) return;
    _isLoading = false;
    Engine::Log::Warning("{}{}", kLoadErrorText, error.message);
    if (error.code == NetworkA::LoadAdError::kNoFill) {
        _isRecieveNoFill = true;
        return;
    }
    Engine::Host::Current().tasks().Start(RetryAfter(weak_from_this(), _retryDelayer.Wait(), _sdk));
}

void BannerAd::Show() {
    if (_bannerAd) _bannerAd->Show();
}

void BannerAd::Hide() {
    if (_bannerAd) _bannerAd->Hide();
}

}  // namespace Admob
