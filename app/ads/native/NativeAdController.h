#pragma once
// Network A's native ads: loads them one at a time, keeps them in a queue and
// hands each to a container that waits for one (the most recently registered
// first). A new load starts when network A has initialised, after an ad has been
// handed to a container and after a failed load's back-off (2, 4, 8, 8, ... s);
// while no container waits, one loaded ad waits in the queue and nothing more is
// requested. No fill (code 3) stops native ads for the run.
//
//   admob->NativeAdController->LoadAd();              // once network A is ready
//   controller.AddFreeContainer(container);          // a container's first frame
//   controller.RemoveFreeContainer(container);       // a container that goes
//
// The SDK reports loads on a thread of its own. Its notifications only cross to
// the main loop there (IMobileAds::RunOnMainLoop, with a weak handle to the
// controller); the loading flag, the back-off, the queue and the list of waiting
// containers are read and written on the main thread alone, so nothing is shared
// between threads but the posted action. A controller that has gone by the time a
// report comes round is not touched.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/ads/network_a/RequestRetryDelayer.h"
#include "engine/core/Ref.h"
#include "sdk/network_a/IAdLoader.h"
#include "sdk/network_a/IMobileAds.h"

namespace Ads {
class NativeComponentsContainer;
}

namespace Admob {

class AdmobController;

class NativeAdController final : public std::enable_shared_from_this<NativeAdController> {
public:
    static constexpr const char* kLoadErrorText = "Admob native ad LoadAdError message is ";

    NativeAdController(std::string adId, std::weak_ptr<const AdmobController> owner);

    void LoadAd();
    void AddFreeContainer(Ads::NativeComponentsContainer& container);
    void RemoveFreeContainer(Ads::NativeComponentsContainer& container);
    bool HasFreeLoadedNativeAd() const { return !_freeLoadedNative.empty(); }

    // Tests and diagnostics.
    bool IsLoading() const { return _isLoading; }
    bool IsRecieveNoFill() const { return _isRecieveNoFill; }
    std::size_t FreeLoadedCount() const { return _freeLoadedNative.size(); }
    std::size_t FreeContainerCount() const;
    const RequestRetryDelayer& RetryDelayer() const { return _retryDelayer; }

private:
    void OnLoaded(std::shared_ptr<NetworkA::INativeAd> nativeAd);
    void OnFailedToLoad(const NetworkA::LoadAdError& error);
    void SetFreeFillToFreeContainer();
    static Engine::Task<> RetryAfter(std::weak_ptr<NativeAdController> weak, Engine::DelayAwaiter wait,
                                     std::shared_ptr<NetworkA::IMobileAds> sdk);

    RequestRetryDelayer _retryDelayer;
    std::vector<Engine::Ref<Ads::NativeComponentsContainer>> _freeContainers;
    std::deque<std::shared_ptr<NetworkA::INativeAd>> _freeLoadedNative;
    std::string _adId;
    std::weak_ptr<const AdmobController> _admobController;
    bool _isLoading = false;
    bool _isRecieveNoFill = false;
    std::shared_ptr<NetworkA::IMobileAds> _sdk;
    // The loader of the outstanding request, kept until it has answered.
    std::shared_ptr<NetworkA::IAdLoader> _loader;
};

}  // namespace Admob
