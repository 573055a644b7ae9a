#pragma once
// Network A's SDK as the application uses it: initialisation, the SDK's own
// main-loop queue, loading full-screen ads and creating banner views. Completion
// callbacks and notifications may come on a thread of the SDK's own, so every
// handler only hands its report to the main loop with RunOnMainLoop.
//
//   auto sdk = NetworkA::IMobileAds::Current();
//   sdk->Initialize([](const NetworkA::InitializationStatus&) { ... });
//   sdk->Load(NetworkA::FullScreenFormat::Interstitial, adId, {},
//             [](std::shared_ptr<NetworkA::IFullScreenAd> ad, std::optional<NetworkA::LoadAdError> error) { ... });
//   sdk->RunOnMainLoop([] { ... });          // runs later on the main thread, during a frame
//
// The desktop and the tests use MobileAdsStandIn; an Android build installs an
// adapter of the real SDK in its place.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/network_a/AdSize.h"
#include "sdk/network_a/IAdLoader.h"
#include "sdk/network_a/IBannerView.h"
#include "sdk/network_a/IFullScreenAd.h"
#include "sdk/network_a/MobileAdsTypes.h"

namespace NetworkA {

class IMobileAds {
public:
    using LoadCallback = std::function<void(std::shared_ptr<IFullScreenAd>, std::optional<LoadAdError>)>;

    virtual ~IMobileAds() = default;

    // Main thread. `onComplete` is called once when the SDK is ready.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    // Any thread: the action runs later on the main thread, during a frame.
    virtual void RunOnMainLoop(std::function<void()> action) = 0;
    // Main thread. `onLoaded` receives a loaded ad or a load error, once.
    virtual void Load(FullScreenFormat format, const std::string& adUnitId, const AdRequest& request,
                      LoadCallback onLoaded) = 0;
    // Main thread.
    virtual std::shared_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) = 0;
    // Main thread. A loader of native ads for the unit.
    virtual std::shared_ptr<IAdLoader> BuildAdLoader(const std::string& adUnitId, NativeAdFormat format) = 0;

    // The SDK of this process: a stand-in following StandIns::AdsProfile::Current()
    // unless another one has been installed (a fresh one for each new host). Main
    // thread only.
    static std::shared_ptr<IMobileAds> Current();
    // nullptr: a fresh stand-in at the next Current().
    static void Install(std::shared_ptr<IMobileAds> sdk);
};

}  // namespace NetworkA
