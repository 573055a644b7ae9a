/*
 * Pairs loaded ads with waiting containers and keeps requests going. LoadAd starts one request,
 * and the SDK's answer crosses to the main loop and arrives in OnLoaded or OnFailedToLoad. A
 * loaded ad and a newly registered container both lead to SetFreeFillToFreeContainer, which hands
 * over an ad and calls LoadAd for the next. The loading flag admits one request at a time, so both
 * answers clear it before anything else.
 */
#include "app/ads/native/NativeAdController.h"

#include <algorithm>

#include "app/ads/native/NativeComponentsContainer.h"
#include "app/ads/network_a/AdmobController.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/host/Host.h"

namespace Admob {

NativeAdController::NativeAdController(std::string adId, std::weak_ptr<const AdmobController> owner)
    : _retryDelayer(RequestRetryDelayer::kUnitMaxRetryAttempt),
      _adId(std::move(adId)),
      _admobController(std::move(owner)),
      _sdk(NetworkA::IMobileAds::Current()) {}

std::size_t NativeAdController::FreeContainerCount() const {
    // Counts live references, since a container that has gone may stay in the list until the next
    // clean-up.
    return static_cast<std::size_t>(
        std::count_if(_freeContainers.begin(), _freeContainers.end(), [](const auto& ref) { return bool(ref); }));
}

void NativeAdController::LoadAd() {
    ENGINE_ASSERT_MAIN_THREAD("Admob::NativeAdController::LoadAd");
    if (_adId.empty()) return;
    auto owner = _admobController.lock();
    if (!owner || !owner->IsInitialized()) return;
    const std::int32_t poolSize = owner->Parameters ? owner->Parameters->NativePoolSize() : 0;
    // With a pool size of 1, an empty queue lets a request start and one queued ad stops it.
    // Missing parameters give 0, which stops loading altogether, as 0 >= 0 holds.
    if (static_cast<std::int64_t>(_freeLoadedNative.size()) >= poolSize || _isLoading || _isRecieveNoFill) return;
    auto loader = _sdk->BuildAdLoader(_adId, NetworkA::NativeAdFormat::Native);
    // Leaves before the loading flag is set; otherwise no answer would come to clear it and later
    // calls would be turned away.
    if (!loader) return;
    _isLoading = true;
    _loader = loader;
    // A weak handle, because the controller holds the loader and the loader holds these handlers:
    // a strong one would close a cycle. The controller must itself be owned by a shared_ptr, or
    // this handle is empty and the answers reach nobody.
    std::weak_ptr<NativeAdController> weak = weak_from_this();
    auto sdk = _sdk;
    // Possibly on the SDK's thread: only the hand-over to the main loop happens there.
    loader->SetNativeAdLoaded([weak, sdk](const NetworkA::IAdLoader&, const NetworkA::NativeAdEventArgs& args) {
        sdk->RunOnMainLoop([weak, ad = args.nativeAd] {
            if (auto controller = weak.lock()) controller->OnLoaded(ad);
        });
    });
    loader->SetAdFailedToLoad([weak, sdk](const NetworkA::IAdLoader&, const NetworkA::AdFailedToLoadEventArgs& args) {
        sdk->RunOnMainLoop([weak, error = args.loadAdError] {
            if (auto controller = weak.lock()) controller->OnFailedToLoad(error);
        });
    });
    loader->LoadAd(NetworkA::AdRequest{});
}

void NativeAdController::OnLoaded(std::shared_ptr<NetworkA::INativeAd> nativeAd) {
    _isLoading = false;
    _loader.reset();
    _retryDelayer.Reset();
    // A report without an ad still ends the request but puts nothing in the queue.
    if (nativeAd) _freeLoadedNative.push_back(std::move(nativeAd));
    SetFreeFillToFreeContainer();
}

void NativeAdController::OnFailedToLoad(const NetworkA::LoadAdError& error) {
    _isLoading = false;
    _loader.reset();
    Engine::Log::Warning("{}{}", kLoadErrorText, error.message);
    if (error.code == NetworkA::LoadAdError::kNoFill) {
        // Nothing in this class lowers this flag again, so LoadAd returns early from here on and
        // no retry is started.
        _isRecieveNoFill = true;
        return;
    }
    Engine::Host::Current().tasks().Start(RetryAfter(weak_from_this(), _retryDelayer.Wait(), _sdk));
}

// Static, with its arguments taken by value: they live in the coroutine while it waits, and the
// wait does not keep the controller alive.
Engine::Task<> NativeAdController::RetryAfter(std::weak_ptr<NativeAdController> weak, Engine::DelayAwaiter wait,
                                              std::shared_ptr<NetworkA::IMobileAds> sdk) {
    co_await wait;
    if (weak.expired()) co_return;
    // The handle is locked again inside the posted action, as the controller may go between the
    // check above and the main loop's turn.
    sdk->RunOnMainLoop([weak] {
        if (auto controller = weak.lock()) controller->LoadAd();
    });
}

void NativeAdController::AddFreeContainer(Ads::NativeComponentsContainer& container) {
    ENGINE_ASSERT_MAIN_THREAD("Admob::NativeAdController::AddFreeContainer");
    std::erase_if(_freeContainers, [](const auto& ref) { return !ref; });
    _freeContainers.emplace_back(&container);
    SetFreeFillToFreeContainer();
}

void NativeAdController::RemoveFreeContainer(Ads::NativeComponentsContainer& container) {
    std::erase_if(_freeContainers, [&](const auto& ref) { return !ref || ref.Get() == &container; });
}

// One container is served per call. A container that refuses the ad (it lacks a
// required element) leaves the list and the ad goes to the next one, so no ad is
// lost for it.
void NativeAdController::SetFreeFillToFreeContainer() {
    std::erase_if(_freeContainers, [](const auto& ref) { return !ref; });
    while (!_freeContainers.empty() && !_freeLoadedNative.empty()) {
        Engine::Ref<Ads::NativeComponentsContainer> container = _freeContainers.back();
        _freeContainers.pop_back();
        std::shared_ptr<NetworkA::INativeAd> ad = _freeLoadedNative.front();
        // The ad is still at the front of the queue here, so a refusal costs the container its
        // place but leaves the ad for the next one.
        if (!container || !container->SetFill(ad)) continue;
        _freeLoadedNative.pop_front();
        // Called after the ad has left the queue: with a pool size of 1, the count has gone from 1
        // to 0 and LoadAd may start a request.
        LoadAd();
        return;
    }
}

}  // namespace Admob
