#pragma once
// Network B's interstitial unit; a show that fails is reported Error.
//
//   auto unit = VantorAds::InterAd::Create();
//   unit->LoadAd();          // once the SDK is initialised; again after every result

#include <memory>

#include "app/ads/IInterAd.h"
#include "app/ads/network_b/PlacementAdUnit.h"

namespace VantorAds {

class InterAd final : public PlacementAdUnit, public Ads::IInterAd {
public:
    static constexpr const char* PlacementId = "Interstitial_Android";

    static std::shared_ptr<InterAd> Create();

    void ShowAd(Ads::AdsCallback callback) override { PlacementAdUnit::ShowAd(std::move(callback)); }
    bool IsLoaded() const override { return PlacementAdUnit::IsLoaded(); }
    void LoadAd() override { PlacementAdUnit::LoadAd(); }
    void AbandonShow() override { PlacementAdUnit::AbandonShow(); }

private:
    InterAd();
};

}  // namespace VantorAds
