/*
 * Loads one banner placement through the SDK and raises the loaded event for listeners, who can
 * then call Show or Hide. LoadAd does nothing before the SDK is initialised and does not remember
 * the call, so it has to be made again afterwards. The SDK's callbacks hold weak handles and do
 * nothing once the unit has gone.
 */
#include "app/ads/network_b/BannerAd.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace VantorAds {

BannerAd::BannerAd() : _sdk(NetworkB::IVantorAds::Current()) {}

std::shared_ptr<BannerAd> BannerAd::Create() { return std::shared_ptr<BannerAd>(new BannerAd()); }

Engine::Subscription BannerAd::ListenOnLoadedEvent(LoadedHandler handler) {
    return _onLoadedEvent.Listen(std::move(handler));
}

void BannerAd::LoadAd() {
    ENGINE_ASSERT_MAIN_THREAD("VantorAds::BannerAd::LoadAd");
    if (!_sdk->IsInitialized()) return;
    std::weak_ptr<BannerAd> weak = weak_from_this();
    NetworkB::BannerLoadOptions options;
    options.loadCallback = [weak] {
        if (auto unit = weak.lock()) unit->OnLoaded();
    };
    options.errorCallback = [weak](const std::string& message) {
        if (auto unit = weak.lock()) unit->OnFailedToLoad(message);
    };
    _sdk->SetBannerPosition(NetworkB::BannerPosition::BottomCenter);
    _sdk->LoadBanner(PlacementId, std::move(options));
}

void BannerAd::OnLoaded() {
    if (_isLoaded) return;
    // Keeps the unit alive while handlers run: one of them may drop the last outside reference,
    // and _isLoaded is still written afterwards.
    auto self = shared_from_this();
    _onLoadedEvent.Raise(*this);
    _isLoaded = true;
}

void BannerAd::OnFailedToLoad(const std::string& message) {
    Engine::Log::Warning("VantorAds banner ad failed to load: {}", message);
}

void BannerAd::Show() { _sdk->ShowBanner(PlacementId); }

void BannerAd::Hide() { _sdk->HideBanner(false); }

}  // namespace VantorAds
