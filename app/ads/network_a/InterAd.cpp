/*
 * Binds the shared full-screen unit to the interstitial format, shown without a reward callback.
 */
#include "app/ads/network_a/InterAd.h"

namespace Admob {

InterAd::InterAd(std::string adId, std::weak_ptr<const AdmobController> owner)
    : FullScreenAdUnit(std::move(adId), std::move(owner), NetworkA::FullScreenFormat::Interstitial, kLoadErrorText) {}

}  // namespace Admob
