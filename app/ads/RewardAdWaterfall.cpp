/*
 * Passes the request to the first ready unit, or answers NotReady itself.
 */
#include "app/ads/RewardAdWaterfall.h"

namespace Ads {

void RewardAdWaterfall::ShowAd(AdsCallback callback) {
    if (IRewardAd* ad = TakeLoadedAd()) {
        ad->ShowAd(std::move(callback));
    } else if (callback) {
        callback(AdsResult::NotReady);
    }
}

}  // namespace Ads
