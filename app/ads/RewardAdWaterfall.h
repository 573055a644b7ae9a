#pragma once
// The rewarded video units, tried in order; the first with an ad ready shows it.
//
//   waterfall.AddLastToWaterfall(admobRewardAd);     // network A first
//   waterfall.AddLastToWaterfall(vantorRewardAd);    // then network B
//   waterfall.ShowAd([](Ads::AdsResult r) { ... }); // NotReady at once when none is ready

#include "app/ads/AdsResult.h"
#include "app/ads/FullScreenAdWaterfall.h"
#include "app/ads/IRewardAd.h"

namespace Ads {

class RewardAdWaterfall : public FullScreenAdWaterfall<IRewardAd> {
public:
    // The chosen unit now owns `callback`; with no unit ready, callback(NotReady)
    // is called at once (if `callback` is not empty).
    void ShowAd(AdsCallback callback);
};

}  // namespace Ads
