#pragma once
// Network A's loader of native ads: one per request. Its notifications may come
// on a thread of the SDK's own, like every report of the SDK; a handler hands what
// it needs to the main loop and touches nothing of the scene.
//
//   auto loader = sdk->BuildAdLoader(adId, NetworkA::NativeAdFormat::Native);
//   loader->SetNativeAdLoaded([](const NetworkA::IAdLoader&, const NetworkA::NativeAdEventArgs& args) { ... });
//   loader->SetAdFailedToLoad([](const NetworkA::IAdLoader&, const NetworkA::AdFailedToLoadEventArgs& args) { ... });
//   loader->LoadAd(NetworkA::AdRequest{});     // main thread; one of the two follows, once

#include <functional>
#include <memory>

#include "sdk/network_a/INativeAd.h"
#include "sdk/network_a/MobileAdsTypes.h"

namespace NetworkA {

enum class NativeAdFormat { Native };

struct NativeAdEventArgs {
    std::shared_ptr<INativeAd> nativeAd;
};

struct AdFailedToLoadEventArgs {
    LoadAdError loadAdError;
};

class IAdLoader {
public:
    using LoadedHandler = std::function<void(const IAdLoader& sender, const NativeAdEventArgs& args)>;
    using FailedHandler = std::function<void(const IAdLoader& sender, const AdFailedToLoadEventArgs& args)>;

    virtual ~IAdLoader() = default;

    virtual void SetNativeAdLoaded(LoadedHandler handler) = 0;
    virtual void SetAdFailedToLoad(FailedHandler handler) = 0;
    // Main thread.
    virtual void LoadAd(const AdRequest& request) = 0;
};

}  // namespace NetworkA
