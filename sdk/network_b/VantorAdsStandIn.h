#pragma once
// The stand-in for network B's SDK on the desktop and in tests, following the
// networkB block of an ads profile (StandIns::AdsProfile). It reports on the main
// thread, as the SDK does: through the host's tasks, after the profile's delays on
// the host clock. The placements "Interstitial_Android" and "Rewarded_Android"
// follow the interstitial and rewarded formats, "Banner_Android" the banner.
//
//   auto sdk = std::make_shared<NetworkB::VantorAdsStandIn>(profile.networkB, host);
//   NetworkB::IVantorAds::Install(sdk);
//   sdk->LoadRequests("Interstitial_Android");   // tests: how many loads were asked for
//
// A shown ad is a full-screen overlay ("Test ad: network B, interstitial") with a
// "Close ad" button; a loaded banner is a strip at the bottom ("Test banner: network B").

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "sdk/network_b/IVantorAds.h"
#include "sdk/standin/AdsProfile.h"

namespace Engine {
class Host;
}

namespace StandIns {
class TestAdShow;
}

namespace NetworkB {

class VantorAdsStandIn final : public IVantorAds, public std::enable_shared_from_this<VantorAdsStandIn> {
public:
    VantorAdsStandIn(StandIns::NetworkProfile profile, Engine::Host& host);
    ~VantorAdsStandIn() override;

    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<IInitializationListener> listener) override;
    bool IsInitialized() const override { return _initialized; }
    void Load(const std::string& placementId, std::weak_ptr<ILoadListener> listener) override;
    void Show(const std::string& placementId, std::weak_ptr<IShowListener> listener) override;
    void SetBannerPosition(BannerPosition position) override;
    void LoadBanner(const std::string& placementId, BannerLoadOptions options) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;

    // Tests.
    int LoadRequests(const std::string& placementId) const;
    int ShowRequests(const std::string& placementId) const;
    const std::string& InitializedGameId() const { return _gameId; }
    bool InitializedInTestMode() const { return _testMode; }
    int InitializeCount() const { return _initializeCount; }
    // The banner reports loaded once more, as a refresh would.
    void RefreshBanner();

private:
    const StandIns::FormatProfile* FormatOf(const std::string& placementId) const;
    void UpdateBannerStrip();

    StandIns::NetworkProfile _profile;
    Engine::Host& _host;
    bool _initialized = false;
    int _initializeCount = 0;
    std::string _gameId;
    bool _testMode = false;
    std::map<std::string, int> _loads;
    std::map<std::string, int> _shows;
    // Placements that hold a loaded ad.
    std::map<std::string, bool> _loaded;
    BannerLoadOptions _bannerOptions;
    bool _bannerLoaded = false;
    bool _bannerVisible = false;
    int _bannerLoads = 0;
    Engine::Ref<Engine::GameObject> _bannerStrip;
    std::vector<std::shared_ptr<StandIns::TestAdShow>> _shown;
};

}  // namespace NetworkB
