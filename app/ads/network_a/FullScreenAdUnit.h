#pragma once
// What network A's interstitial, rewarded and app-open units share: at most one
// loaded ad, a new request as soon as the SDK is ready and after every show, a
// back-off after a failed request (2, 4, 8, 8, ... s) and no further request in
// this run once the network has answered no fill (code 3).
//
// The SDK may report on a thread of its own. Its reports only cross to the main
// loop there (IMobileAds::RunOnMainLoop, with a weak handle to the unit), and all
// of the unit's state (the loading flag, the held ad, the pending callback) is
// written on the main loop, in the order the reports came. A unit that has gone
// by the time a report or a back-off wait comes round is not touched.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ads/AdsResult.h"
#include "app/ads/network_a/RequestRetryDelayer.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/host/Host.h"
#include "sdk/network_a/IMobileAds.h"

namespace Admob {

class AdmobController;

// What the owning controller gives its units: whether the SDK has initialised.
bool IsOwnerInitialized(const std::weak_ptr<const AdmobController>& owner);

template <class TInterface>
class FullScreenAdUnit : public TInterface, public std::enable_shared_from_this<FullScreenAdUnit<TInterface>> {
public:
    bool IsLoaded() const override {
        ENGINE_ASSERT_MAIN_THREAD("Admob ad unit IsLoaded");
        return _ad && _ad->CanShowAd();
    }

    void LoadAd() override {
        ENGINE_ASSERT_MAIN_THREAD("Admob ad unit LoadAd");
        if (_ad) {
            _ad->Destroy();
            _ad.reset();
        }
        if (_adId.empty() || !IsOwnerInitialized(_admobController) || _isLoading || _isRecieveNoFill) return;
        _isLoading = true;
        auto weak = this->weak_from_this();
        auto sdk = _sdk;
        _sdk->Load(
            _format, _adId, NetworkA::AdRequest{},
            [weak, sdk](std::shared_ptr<NetworkA::IFullScreenAd> ad, std::optional<NetworkA::LoadAdError> error) {
                sdk->RunOnMainLoop([weak, ad = std::move(ad), error = std::move(error)] {
                    if (auto unit = weak.lock()) unit->AdCallback(ad, error);
                });
            });
    }

    void ShowAd(Ads::AdsCallback callback) override {
        ENGINE_ASSERT_MAIN_THREAD("Admob ad unit ShowAd");
        _callback = std::move(callback);
        if (_ad && _ad->CanShowAd()) {
            if (_rewarded) {
                auto weak = this->weak_from_this();
                auto sdk = _sdk;
                std::weak_ptr<NetworkA::IFullScreenAd> shown = _ad;
                _ad->Show([weak, sdk, shown](const NetworkA::Reward&) {
                    sdk->RunOnMainLoop([weak, shown] {
                        if (auto unit = weak.lock()) unit->OnFinished(shown, Ads::AdsResult::Watched);
                    });
                });
            } else {
                _ad->Show();
            }
        } else {
            OnAdResult(Ads::AdsResult::NotReady);
        }
    }

    // The controller has ended the show without this unit's report (the ad is
    // known to be gone): its callback is dropped, and LoadAd destroys the shown ad
    // object and asks for the next, as after a reported end.
    void AbandonShow() override {
        ENGINE_ASSERT_MAIN_THREAD("Admob ad unit AbandonShow");
        _callback = {};
        LoadAd();
    }

    // Tests and diagnostics.
    bool IsLoading() const { return _isLoading; }
    bool IsRecieveNoFill() const { return _isRecieveNoFill; }
    const std::string& AdId() const { return _adId; }
    const RequestRetryDelayer& RetryDelayer() const { return _retryDelayer; }

protected:
    FullScreenAdUnit(std::string adId, std::weak_ptr<const AdmobController> owner, NetworkA::FullScreenFormat format,
                     const char* loadErrorText)
        : _retryDelayer(RequestRetryDelayer::kUnitMaxRetryAttempt),
          _adId(std::move(adId)),
          _admobController(std::move(owner)),
          _format(format),
          _rewarded(format == NetworkA::FullScreenFormat::Rewarded),
          _loadErrorText(loadErrorText),
          _sdk(NetworkA::IMobileAds::Current()) {}

private:
    void AdCallback(const std::shared_ptr<NetworkA::IFullScreenAd>& ad,
                    const std::optional<NetworkA::LoadAdError>& error) {
        _isLoading = false;
        if (!ad || error) {
            OnFailedToLoad(error.value_or(NetworkA::LoadAdError{0, "no ad"}));
        } else {
            OnLoaded(ad);
        }
    }

    void OnLoaded(const std::shared_ptr<NetworkA::IFullScreenAd>& ad) {
        _retryDelayer.Reset();
        _ad = ad;
        auto weak = this->weak_from_this();
        auto sdk = _sdk;
        std::weak_ptr<NetworkA::IFullScreenAd> shown = ad;
        ad->SetFullScreenContentClosed([weak, sdk, shown] {
            sdk->RunOnMainLoop([weak, shown] {
                if (auto unit = weak.lock()) unit->OnFinished(shown, Ads::AdsResult::Watched);
            });
        });
        ad->SetFullScreenContentFailed([weak, sdk, shown](const NetworkA::AdError&) {
            sdk->RunOnMainLoop([weak, shown] {
                if (auto unit = weak.lock()) unit->OnFinished(shown, Ads::AdsResult::Error);
            });
        });
    }

    void OnFailedToLoad(const NetworkA::LoadAdError& error) {
        Engine::Log::Warning("{}{}", _loadErrorText, error.message);
        if (error.code == NetworkA::LoadAdError::kNoFill) {
            _isRecieveNoFill = true;
            return;
        }
        Engine::Host::Current().tasks().Start(RetryAfter(this->weak_from_this(), _retryDelayer.Wait(), _sdk));
    }

    // The back-off belongs to the unit: once it has gone, the wait ends in nothing.
    static Engine::Task<> RetryAfter(std::weak_ptr<FullScreenAdUnit> weak, Engine::DelayAwaiter wait,
                                     std::shared_ptr<NetworkA::IMobileAds> sdk) {
        co_await wait;
        if (weak.expired()) co_return;
        sdk->RunOnMainLoop([weak] {
            if (auto unit = weak.lock()) unit->LoadAd();
        });
    }

    // A closed, failed or rewarded ad: the result, then the next request. A report
    // of an ad object the unit no longer holds (destroyed after a reward, or after
    // the controller ended its show) was queued before the ad went: it must not
    // destroy the ad loaded since.
    void OnFinished(const std::weak_ptr<NetworkA::IFullScreenAd>& shown, Ads::AdsResult result) {
        const auto reported = shown.lock();
        if (!reported || reported != _ad) return;
        OnAdResult(result);
        LoadAd();
    }

    void OnAdResult(Ads::AdsResult result) {
        // Taken before the call: a result is delivered at most once per show, and a
        // show asked for from inside the callback keeps its own callback.
        auto callback = std::exchange(_callback, {});
        if (callback) callback(result);
    }

    RequestRetryDelayer _retryDelayer;
    std::string _adId;
    std::weak_ptr<const AdmobController> _admobController;
    std::shared_ptr<NetworkA::IFullScreenAd> _ad;
    Ads::AdsCallback _callback;
    bool _isLoading = false;
    bool _isRecieveNoFill = false;

    NetworkA::FullScreenFormat _format;
    bool _rewarded;
    const char* _loadErrorText;
    std::shared_ptr<NetworkA::IMobileAds> _sdk;
};

}  // namespace Admob
