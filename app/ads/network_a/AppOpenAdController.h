#pragma once
// Network A's app-open unit, shown on each return to the foreground; it behaves as the interstitial unit.
//
//   auto unit = std::make_shared<Admob::AppOpenAdController>(adId, admobController);
//   unit->LoadAd();          // once the SDK is ready; reloads itself after every show

#include <memory>
#include <string>

#include "app/ads/IAppOpenAd.h"
#include "app/ads/network_a/FullScreenAdUnit.h"

namespace Admob {

class AppOpenAdController final : public FullScreenAdUnit<Ads::IAppOpenAd> {
public:
    static constexpr const char* kLoadErrorText = "Admob app open ad LoadAdError message is ";

    AppOpenAdController(std::string adId, std::weak_ptr<const AdmobController> owner);
};

}  // namespace Admob
