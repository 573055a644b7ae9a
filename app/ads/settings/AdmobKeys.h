#pragma once
// Network A's ad-unit identifiers, one per format. An empty identifier switches
// that unit off: it never requests an ad, so the waterfalls pass over it.
//
//   const auto& keys = settings.IsTestAds() ? Ads::AdmobKeys::TestKeys() : admob.Keys();

#include <string>

namespace Ads {

struct AdmobKeys {
    std::string BannerAdId;
    std::string InterstitialAdId;
    std::string RewardedAdId;
    std::string NativeAdId;
    std::string AppOpenAdId;

    // Network A's published test identifiers, which always serve test ads.
    static const AdmobKeys& TestKeys();

    friend bool operator==(const AdmobKeys&, const AdmobKeys&) = default;
};

}  // namespace Ads
