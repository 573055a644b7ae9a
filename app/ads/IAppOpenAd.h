#pragma once
// One network's app-open ad unit, as its waterfall sees it. The unit holds at most
// one loaded ad and reloads by itself after every show; the waterfall only asks
// whether an ad is ready and, for the first unit that has one, asks it to show.

#include "app/ads/AdsResult.h"

namespace Ads {

class IAppOpenAd {
public:
    virtual ~IAppOpenAd() = default;

    // Shows the ready ad and later calls `callback` exactly once with the outcome,
    // on the main loop. With no ready ad it calls callback(NotReady) at once.
    // `callback` may be empty.
    virtual void ShowAd(AdsCallback callback) = 0;
    // An ad is ready to be shown now.
    virtual bool IsLoaded() const = 0;
    // Starts loading an ad. The waterfalls never call it: units reload themselves.
    virtual void LoadAd() = 0;
    // The show asked for last has ended without the unit's report: the ad is known
    // to be gone, and the controller has ended the show. The unit forgets that
    // show's callback (a late report reaches nobody), drops the ad object it held
    // and loads a new one. Main thread.
    virtual void AbandonShow() = 0;
};

}  // namespace Ads
