#pragma once
// Network A's configuration asset (ads/AdmobParameters.json): the production
// ad-unit identifiers and the native-ad settings.
//
//   {
//     "Keys": {"BannerAdId": "...", "InterstitialAdId": "...", "RewardedAdId": "...",
//              "NativeAdId": "...", "AppOpenAdId": "..."},
//     "NativePoolSize": 3,
//     "NativeDisablerLayer": 32
//   }

#include <cstdint>
#include <utility>

#include "app/ads/settings/AdmobKeys.h"

namespace Ads {

class AdmobParameters {
public:
    AdmobParameters() = default;
    AdmobParameters(AdmobKeys keys, std::int32_t nativePoolSize, std::uint32_t nativeDisablerLayer)
        : _keys(std::move(keys)), _nativePoolSize(nativePoolSize), _nativeDisablerLayer(nativeDisablerLayer) {}

    const AdmobKeys& Keys() const { return _keys; }
    // The most loaded native ads that may wait unassigned; none is requested
    // while the queue holds this many.
    std::int32_t NativePoolSize() const { return _nativePoolSize; }
    // Bit n stands for scene layer n: interface objects on these layers switch off
    // the clicks of native ads lying under them.
    std::uint32_t NativeDisablerLayer() const { return _nativeDisablerLayer; }
    bool IsNativeDisablerLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((_nativeDisablerLayer >> layer) & 1u) != 0;
    }

private:
    AdmobKeys _keys;
    std::int32_t _nativePoolSize = 0;
    std::uint32_t _nativeDisablerLayer = 0;
};

}  // namespace Ads
