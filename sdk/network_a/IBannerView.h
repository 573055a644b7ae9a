#pragma once
// A banner view of network A, placed at the bottom of the screen. Its loaded and
// load-failed notifications may come on a thread of the SDK's own; a view that
// has loaded refreshes itself and reports each refresh again.
//
//   auto view = NetworkA::IMobileAds::Current()->CreateBannerView(id, NetworkA::AdSize::Banner(),
//                                                                 NetworkA::AdPosition::Bottom);
//   auto loaded = view->SubscribeLoaded([weak] { ... });
//   view->SubscribeLoadFailed([weak](const NetworkA::LoadAdError&) { ... });
//   view->LoadAd({});

#include <functional>

#include "engine/core/Event.h"
#include "sdk/network_a/MobileAdsTypes.h"

namespace NetworkA {

class IBannerView {
public:
    virtual ~IBannerView() = default;

    virtual Engine::SubscriptionId SubscribeLoaded(std::function<void()> handler) = 0;
    // No call reaches the handler once this returns (but from inside the handler).
    virtual void UnsubscribeLoaded(Engine::SubscriptionId id) = 0;
    virtual Engine::SubscriptionId SubscribeLoadFailed(std::function<void(const LoadAdError&)> handler) = 0;

    virtual void LoadAd(const AdRequest& request) = 0;
    // Main thread.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the view from the screen and releases it; no notification follows.
    virtual void Destroy() = 0;
};

}  // namespace NetworkA
