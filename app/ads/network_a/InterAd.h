#pragma once
// Network A's interstitial unit; shows its ad and reports Watched when it is closed, Error when it fails to present.
//
//   auto unit = std::make_shared<Admob::InterAd>(adId, admobController);
//   unit->LoadAd();          // once the SDK is ready; reloads itself after every show

#include <memory>
#include <string>

#include "app/ads/IInterAd.h"
#include "app/ads/network_a/FullScreenAdUnit.h"

namespace Admob {

class InterAd final : public FullScreenAdUnit<Ads::IInterAd> {
public:
    static constexpr const char* kLoadErrorText = "Admob inter ad LoadAdError message is ";

    InterAd(std::string adId, std::weak_ptr<const AdmobController> owner);
};

}  // namespace Admob
