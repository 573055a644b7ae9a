/*
 * Passes the rewarded format, which makes the base's ShowAd give the SDK a reward callback.
 */
#include "app/ads/network_a/RewardAd.h"

namespace Admob {

RewardAd::RewardAd(std::string adId, std::weak_ptr<const AdmobController> owner)
    : FullScreenAdUnit(std::move(adId), std::move(owner), NetworkA::FullScreenFormat::Rewarded, kLoadErrorText) {}

}  // namespace Admob
