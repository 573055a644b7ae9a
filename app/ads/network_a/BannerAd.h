#pragma once
// Network A's banner unit: a banner view at the bottom of the screen. Its first
// loaded report reaches the banner waterfall (OnLoadedEvent), which then shows or
// hides it; later refreshes of the same view are not reported. A failed load or
// refresh is retried after the back-off with a new view; no fill (code 3) ends it
// for the run. The view's reports cross to the main loop before anything is done.
//
//   auto banner = std::make_shared<Admob::BannerAd>(adId, admobController);
//   auto id = banner->SubscribeOnLoadedEvent([](Ads::IBannerAd& loaded) { loaded.Show(); });
//   banner->LoadAd();

#include <memory>
#include <optional>
#include <string>

#include "app/ads/IBannerAd.h"
#include "app/ads/network_a/RequestRetryDelayer.h"
#include "engine/core/Event.h"
#include "sdk/network_a/IMobileAds.h"

namespace Admob {

class AdmobController;

class BannerAd final : public Ads::IBannerAd, public std::enable_shared_from_this<BannerAd> {
public:
    static constexpr const char* kLoadErrorText = "Admob banner ad LoadAdError message is ";

    BannerAd(std::string adId, std::weak_ptr<const AdmobController> owner);
    ~BannerAd() override;

    void LoadAd();
    [[nodiscard]] Engine::Subscription ListenOnLoadedEvent(LoadedHandler handler) override;
    void Show() override;
    void Hide() override;

    bool IsLoading() const { return _isLoading; }
    bool IsRecieveNoFill() const { return _isRecieveNoFill; }
    bool HasView() const { return static_cast<bool>(_bannerAd); }

private:
    void OnLoaded(const NetworkA::IBannerView* view);
    void OnFailedToLoad(const NetworkA::IBannerView* view, const NetworkA::LoadAdError& error);

    RequestRetryDelayer _retryDelayer;
    std::string _adId;
    std::weak_ptr<const AdmobController> _admobController;
    std::shared_ptr<NetworkA::IBannerView> _bannerAd;
    bool _isLoading = false;
    bool _isRecieveNoFill = false;
    Engine::Event<Ads::IBannerAd&> _onLoadedEvent;

    // The view's loaded subscription, dropped after its first report.
    std::optional<Engine::SubscriptionId> _loadedSubscription;
    std::shared_ptr<NetworkA::IMobileAds> _sdk;
};

}  // namespace Admob
