/*
 * Passes the request to the first ready unit, or answers NotReady itself.
 */
#include "app/ads/InterAdWaterfall.h"

namespace Ads {

void InterAdWaterfall::ShowAd(AdsCallback callback) {
    if (IInterAd* ad = TakeLoadedAd()) {
        ad->ShowAd(std::move(callback));
    } else if (callback) {
        callback(AdsResult::NotReady);
    }
}

}  // namespace Ads
