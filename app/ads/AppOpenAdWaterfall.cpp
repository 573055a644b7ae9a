#include "app/ads/AppOpenAdWaterfall.h"

namespace Ads {

void AppOpenAdWaterfall::ShowAd(AdsCallback callback) {
    if (!*_isAppOpenClosed) return;
    if (IAppOpenAd* ad = GetLoadedAd()) {
        *_isAppOpenClosed = false;
        ad->ShowAd([callback = std::move(callback), closed = _isAppOpenClosed](AdsResult result) {
            // The caller first, then the waterfall opens again, so a request made
            // from inside the caller's callback still finds the ad open. It opens
            // again even when the callback throws.
            struct Reopen {
                bool& closed;
                ~Reopen() { closed = true; }
            } reopen{*closed};
            if (callback) callback(result);
        });
    } else if (callback) {
        callback(AdsResult::NotReady);
    }
}

}  // namespace Ads
