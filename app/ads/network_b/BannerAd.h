#pragma once
// Network B's banner unit ("Banner_Android", at the bottom centre). Only its first
// loaded report reaches the banner waterfall; the SDK may report loaded again on
// every refresh. A failed load is logged and not retried.
//
//   auto banner = VantorAds::BannerAd::Create();
//   banner->LoadAd();        // once the SDK is initialised

#include <memory>

#include "app/ads/IBannerAd.h"
#include "engine/core/Event.h"
#include "sdk/network_b/IVantorAds.h"

namespace VantorAds {

class BannerAd final : public Ads::IBannerAd, public std::enable_shared_from_this<BannerAd> {
public:
    static constexpr const char* PlacementId = "Banner_Android";

    static std::shared_ptr<BannerAd> Create();

    void LoadAd();
    [[nodiscard]] Engine::Subscription ListenOnLoadedEvent(LoadedHandler handler) override;
    void Show() override;
    void Hide() override;

    bool IsLoadedOnce() const { return _isLoaded; }

private:
    BannerAd();
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);

    bool _isLoaded = false;
    Engine::Event<Ads::IBannerAd&> _onLoadedEvent;
    std::shared_ptr<NetworkB::IVantorAds> _sdk;
};

}  // namespace VantorAds
