#pragma once
// The interstitial units, tried in order; the first with an ad ready shows it.
//
//   waterfall.AddLastToWaterfall(admobInterAd);     // network A first
//   waterfall.AddLastToWaterfall(vantorInterAd);    // then network B
//   waterfall.ShowAd([](Ads::AdsResult r) { ... }); // NotReady at once when none is ready

#include "app/ads/AdsResult.h"
#include "app/ads/FullScreenAdWaterfall.h"
#include "app/ads/IInterAd.h"

namespace Ads {

class InterAdWaterfall : public FullScreenAdWaterfall<IInterAd> {
public:
    // The chosen unit now owns `callback`; with no unit ready, callback(NotReady)
    // is called at once (if `callback` is not empty).
    void ShowAd(AdsCallback callback);
};

}  // namespace Ads
