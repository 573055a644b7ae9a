/*
 * Binds the shared full-screen unit to the app-open format, which it shows without a reward
 * callback.
 */
#include "app/ads/network_a/AppOpenAdController.h"

namespace Admob {

AppOpenAdController::AppOpenAdController(std::string adId, std::weak_ptr<const AdmobController> owner)
    : FullScreenAdUnit(std::move(adId), std::move(owner), NetworkA::FullScreenFormat::AppOpen, kLoadErrorText) {}

}  // namespace Admob
