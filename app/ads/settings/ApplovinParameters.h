#pragma once
// The configuration asset of a third ad network (ads/ApplovinParameters.json).
// It is carried in the general settings only; nothing reads it yet.
//
//   {"SdkKey": "...", "BannerAdUnitId": "...", "InterstitialAdUnitId": "...",
//    "RewardedAdUnitId": "...", "AppOpenAdUnitId": "..."}

#include <string>
#include <utility>

namespace Ads {

class ApplovinParameters {
public:
    ApplovinParameters() = default;
    ApplovinParameters(std::string sdkKey, std::string bannerAdUnitId, std::string interstitialAdUnitId,
                       std::string rewardedAdUnitId, std::string appOpenAdUnitId)
        : _sdkKey(std::move(sdkKey)),
          _bannerAdUnitId(std::move(bannerAdUnitId)),
          _interstitialAdUnitId(std::move(interstitialAdUnitId)),
          _rewardedAdUnitId(std::move(rewardedAdUnitId)),
          _appOpenAdUnitId(std::move(appOpenAdUnitId)) {}

    // The SDK key is a credential of the account: it is never written to the log.
    const std::string& SdkKey() const { return _sdkKey; }
    const std::string& BannerAdUnitId() const { return _bannerAdUnitId; }
    const std::string& InterstitialAdUnitId() const { return _interstitialAdUnitId; }
    const std::string& RewardedAdUnitId() const { return _rewardedAdUnitId; }
    const std::string& AppOpenAdUnitId() const { return _appOpenAdUnitId; }

private:
    std::string _sdkKey;
    std::string _bannerAdUnitId;
    std::string _interstitialAdUnitId;
    std::string _rewardedAdUnitId;
    std::string _appOpenAdUnitId;
};

}  // namespace Ads
