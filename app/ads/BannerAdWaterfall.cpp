#include "app/ads/BannerAdWaterfall.h"

namespace Ads {

BannerAdWaterfall::~BannerAdWaterfall() = default;

void BannerAdWaterfall::AddLastToWaterfall(std::shared_ptr<IBannerAd> banner) {
    if (!banner) return;
    const std::size_t index = _bannerAds.size();
    _bannerAds.push_back(Entry{std::move(banner), {}});
    // By index: the list may grow, and the same banner could be listed twice.
    _bannerAds[index].subscription =
        _bannerAds[index].banner->ListenOnLoadedEvent([this, index](IBannerAd&) { OnLoadedBanner(index); });
}

void BannerAdWaterfall::OnLoadedBanner(std::size_t index) {
    Entry& entry = _bannerAds[index];
    if (!entry.subscription) return;
    // Only the first loaded report of each banner counts; later refreshes of the
    // same banner are the unit's own business.
    entry.subscription.Reset();
    const std::shared_ptr<IBannerAd> loaded = entry.banner;
    if (!_firstLoadedBanner) _firstLoadedBanner = loaded;
    // The banner that has just loaded is told, whether or not it is the first.
    if (_isShow) {
        loaded->Show();
    } else {
        loaded->Hide();
    }
}

void BannerAdWaterfall::Show() {
    _isShow = true;
    if (_firstLoadedBanner) _firstLoadedBanner->Show();
}

void BannerAdWaterfall::Hide() {
    _isShow = false;
    if (_firstLoadedBanner) _firstLoadedBanner->Hide();
}

}  // namespace Ads
