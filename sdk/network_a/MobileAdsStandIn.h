#pragma once
// The stand-in for network A's SDK on the desktop and in tests. What it answers
// comes from the networkA block of an ads profile (StandIns::AdsProfile): how long
// initialisation takes, the outcome of each load request, how a shown ad ends.
// Like the SDK, it reports initialisation, loads, closes, failures and rewards on
// a thread of its own; RunOnMainLoop goes through an inbox of its own that the
// host empties once a frame.
//
//   auto sdk = std::make_shared<NetworkA::MobileAdsStandIn>(profile.networkA, host);
//   NetworkA::IMobileAds::Install(sdk);
//   ...
//   sdk->Flush();            // tests: every report handed to its thread has been made
//
// A shown ad is a full-screen overlay of the stand-in ("Test ad: network A,
// interstitial") with a "Close ad" button; a rewarded ad counts down "Reward in N s"
// on the unscaled clock before the reward. A loaded banner is a strip at the
// bottom ("Test banner: network A"). Native ads are described in NativeAdStandIn.h.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "sdk/network_a/IMobileAds.h"
#include "sdk/network_a/NativeAdStandIn.h"
#include "sdk/standin/AdsProfile.h"
#include "sdk/standin/MainLoopInbox.h"
#include "sdk/standin/ReportThread.h"

namespace Engine {
class Host;
}

namespace StandIns {
class TestAdShow;
}

namespace NetworkA {

class MobileAdsStandIn final : public IMobileAds, public std::enable_shared_from_this<MobileAdsStandIn> {
public:
    MobileAdsStandIn(StandIns::NetworkProfile profile, Engine::Host& host);
    ~MobileAdsStandIn() override;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    void RunOnMainLoop(std::function<void()> action) override;
    void Load(FullScreenFormat format, const std::string& adUnitId, const AdRequest& request,
              LoadCallback onLoaded) override;
    std::shared_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                  AdPosition position) override;
    std::shared_ptr<IAdLoader> BuildAdLoader(const std::string& adUnitId, NativeAdFormat format) override;

    // Tests: waits until every report handed to the report thread has been made.
    void Flush();
    // The ad-unit identifiers of the load requests of a format, in order (banner
    // views count as loads of the banner format: `std::nullopt`).
    std::vector<std::string> LoadRequests(std::optional<FullScreenFormat> format) const;
    int InitializeCount() const;
    // The ad-unit identifiers of the native loads, in order.
    std::vector<std::string> NativeLoadRequests() const;
    // Main thread: the native ads handed out that still exist.
    std::vector<std::shared_ptr<NativeAdStandIn>> LiveNativeAds() const;
    // Tests: the next report of every banner view that has loaded, as a refresh
    // of the view would make it (the next outcome of the banner's loads).
    void RefreshBanners();

    const StandIns::NetworkProfile& Profile() const { return _profile; }
    StandIns::ReportThread& reportThread() { return _thread; }
    Engine::Host& Host() const { return _host; }
    const StandIns::FormatProfile& FormatOf(FullScreenFormat format) const;
    // Keeps a shown ad on screen even after its ad object has been destroyed, as
    // the SDK does, until it is closed.
    void KeepOnScreen(std::shared_ptr<StandIns::TestAdShow> show);
    // The outcome of the next load of a format (nullopt: the banner).
    StandIns::LoadOutcome NextOutcome(std::optional<FullScreenFormat> format);

private:
    class FullScreenAd;
    class BannerView;
    class AdLoader;

    // Main thread: a native ad handed out, and the per-frame look for taps on it.
    void KeepNativeAd(const std::shared_ptr<NativeAdStandIn>& ad);
    bool CheckNativeTap();
    struct NativeElementHit {
        std::shared_ptr<NativeAdStandIn> ad;
        std::string element;
    };
    // The registered element whose collider is first under the point, if any.
    std::optional<NativeElementHit> NativeElementAt(Engine::Vector2 point) const;

    StandIns::NetworkProfile _profile;
    Engine::Host& _host;
    std::shared_ptr<StandIns::MainLoopInbox> _inbox;
    mutable std::mutex _mutex;
    std::map<int, std::vector<std::string>> _loads;  // -1: banner
    int _initializeCount = 0;
    std::vector<std::weak_ptr<BannerView>> _banners;
    std::vector<std::string> _bannerIds;
    // Main thread only.
    std::vector<std::shared_ptr<StandIns::TestAdShow>> _onScreen;
    std::vector<std::weak_ptr<NativeAdStandIn>> _nativeAds;
    bool _watchingTaps = false;
    // A press that began on a native ad's element: a click when it ends there
    // without having moved as far as a drag.
    struct NativePress {
        std::weak_ptr<NativeAdStandIn> ad;
        std::string element;
        Engine::Vector2 at;
        bool dragged = false;
    };
    std::optional<NativePress> _nativePress;
    // Last, so that the thread stops before anything it may touch goes.
    StandIns::ReportThread _thread;
};

}  // namespace NetworkA
