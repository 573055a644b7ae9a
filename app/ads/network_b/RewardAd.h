#pragma once
// Network B's rewarded unit: a skipped video counts as watched, and a show that fails
// is reported NotReady.
//
//   auto unit = VantorAds::RewardAd::Create();
//   unit->LoadAd();          // once the SDK is initialised; again after every result

#include <memory>

#include "app/ads/IRewardAd.h"
#include "app/ads/network_b/PlacementAdUnit.h"

namespace VantorAds {

class RewardAd final : public PlacementAdUnit, public Ads::IRewardAd {
public:
    static constexpr const char* PlacementId = "Rewarded_Android";

    static std::shared_ptr<RewardAd> Create();

    void ShowAd(Ads::AdsCallback callback) override { PlacementAdUnit::ShowAd(std::move(callback)); }
    bool IsLoaded() const override { return PlacementAdUnit::IsLoaded(); }
    void LoadAd() override { PlacementAdUnit::LoadAd(); }
    void AbandonShow() override { PlacementAdUnit::AbandonShow(); }

private:
    RewardAd();
};

}  // namespace VantorAds
