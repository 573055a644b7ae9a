/*
 * Supplies the interstitial placement and log texts to PlacementAdUnit, and has a failed show
 * reported as Error.
 */
#include "app/ads/network_b/InterAd.h"

namespace VantorAds {

InterAd::InterAd()
    : PlacementAdUnit({PlacementId, "VantorAds inter ad failed to load: ", "VantorAds inter ad failed to show",
                       Ads::AdsResult::Error}) {}

std::shared_ptr<InterAd> InterAd::Create() { return std::shared_ptr<InterAd>(new InterAd()); }

}  // namespace VantorAds
