#pragma once
// Network A's rewarded unit; the result is Watched when the reward is earned or when the ad is closed first, once per
// show.
//
//   auto unit = std::make_shared<Admob::RewardAd>(adId, admobController);
//   unit->LoadAd();          // once the SDK is ready; reloads itself after every show

#include <memory>
#include <string>

#include "app/ads/IRewardAd.h"
#include "app/ads/network_a/FullScreenAdUnit.h"

namespace Admob {

class RewardAd final : public FullScreenAdUnit<Ads::IRewardAd> {
public:
    static constexpr const char* kLoadErrorText = "Admob reward ad LoadAdError message is ";

    RewardAd(std::string adId, std::weak_ptr<const AdmobController> owner);
};

}  // namespace Admob
