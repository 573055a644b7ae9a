#pragma once
// The app-open units, tried in order. Only network A has one. While an ad that
// this waterfall has shown is still open, a further ShowAd does nothing at all
// (its callback is not called); the controller never gets there, because it
// refuses every request while a full-screen ad is showing.

#include <memory>

#include "app/ads/AdsResult.h"
#include "app/ads/FullScreenAdWaterfall.h"
#include "app/ads/IAppOpenAd.h"

namespace Ads {

class AppOpenAdWaterfall : public FullScreenAdWaterfall<IAppOpenAd> {
public:
    void ShowAd(AdsCallback callback);
    // The ad shown last has ended without its unit's report: the waterfall is
    // open again, and the unit drops its ad and loads anew.
    void AbandonShow();

    // No ad shown by this waterfall is open.
    bool IsAppOpenClosed() const { return *_isAppOpenClosed; }

private:
    // Shared with the closing step handed to the unit, which may call it after
    // the waterfall has gone.
    std::shared_ptr<bool> _isAppOpenClosed = std::make_shared<bool>(true);
};

}  // namespace Ads
