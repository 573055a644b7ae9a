/*
 * Supplies the shared placement base with the rewarded placement, its log texts and the NotReady
 * result for failed shows.
 */
#include "app/ads/network_b/RewardAd.h"

namespace VantorAds {

RewardAd::RewardAd()
    : PlacementAdUnit({PlacementId, "VantorAds reward ad failed to load: ", "VantorAds reward ad failed to show",
                       Ads::AdsResult::NotReady}) {}

std::shared_ptr<RewardAd> RewardAd::Create() { return std::shared_ptr<RewardAd>(new RewardAd()); }

}  // namespace VantorAds
