#include "app/ads/AppOpenAdWaterfall.h"

namespace Ads {

void AppOpenAdWaterfall::ShowAd(AdsCallback callback) {
    if (!*_isAppOpenClosed) return;
    if (IAppOpenAd* ad = TakeLoadedAd()) {
        *_isAppOpenClosed = false;
        auto delivered = std::make_shared<bool>(false);
        auto step = [callback = std::move(callback), closed = _isAppOpenClosed, delivered](AdsResult result) {
            *delivered = true;
            // The caller first, then the waterfall opens again, so a request made
            // from inside the caller's callback still finds the ad open. It opens
            // again even when the callback throws.
            struct Reopen {
                bool& closed;
                ~Reopen() { closed = true; }
            } reopen{*closed};
            if (callback) callback(result);
        };
        try {
            ad->ShowAd(std::move(step));
        } catch (...) {
            // A unit that throws before it has reported leaves no ad open: without
            // this the waterfall would refuse every later app-open request without
            // answering, and the controller would wait for that answer for good.
            if (!*delivered) *_isAppOpenClosed = true;
            throw;
        }
    } else if (callback) {
        callback(AdsResult::NotReady);
    }
}

void AppOpenAdWaterfall::AbandonShow() {
    // The unit drops the step that would have opened the waterfall again: open it
    // here, or every later app-open request would be left unanswered.
    *_isAppOpenClosed = true;
    FullScreenAdWaterfall::AbandonShow();
}

}  // namespace Ads
