#pragma once
// The banner units of both networks. There is no ranking here: the banner that
// reports loaded first becomes the controlled one, whichever network it comes
// from, and Show and Hide go to it. Every banner is told to show or hide once,
// when it first reports loaded, as the waterfall wants at that moment; banners
// are wanted until Hide is called.
//
//   waterfall.AddLastToWaterfall(admobBanner);
//   waterfall.AddLastToWaterfall(vantorBanner);
//   waterfall.Hide();     // hides the controlled banner, and any banner that loads later

#include <memory>
#include <optional>
#include <vector>

#include "app/ads/IBannerAd.h"

namespace Ads {

class BannerAdWaterfall {
public:
    BannerAdWaterfall() = default;
    // Drops the subscriptions to banners that have not loaded yet.
    ~BannerAdWaterfall();
    // The banners' handlers point at this waterfall, so it stays where it is.
    BannerAdWaterfall(const BannerAdWaterfall&) = delete;
    BannerAdWaterfall& operator=(const BannerAdWaterfall&) = delete;

    void AddLastToWaterfall(std::shared_ptr<IBannerAd> banner);
    void Show();
    void Hide();

    // The first banner that reported loaded, or nullptr.
    IBannerAd* FirstLoadedBanner() const { return _firstLoadedBanner.get(); }
    bool IsShow() const { return _isShow; }

private:
    struct Entry {
        std::shared_ptr<IBannerAd> banner;
        // Dropped after the banner's first loaded report.
        Engine::Subscription subscription;
    };

    void OnLoadedBanner(std::size_t index);

    std::vector<Entry> _bannerAds;
    std::shared_ptr<IBannerAd> _firstLoadedBanner;
    bool _isShow = true;
};

}  // namespace Ads
