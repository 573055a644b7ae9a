#include "app/ads/ControllerInterAdGate.h"

#include <utility>

#include "app/ads/AdsController.h"

namespace Ads {

void ControllerInterAdGate::ShowInterAd(std::function<void()> done) {
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        done();  // no ads in this scene: nothing can be shown
        return;
    }
    ads->ShowInterAd([done = std::move(done)](AdsResult) { done(); });
}

}  // namespace Ads
