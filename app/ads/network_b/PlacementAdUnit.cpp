/*
 * Runs the load and show cycle of one placement, with the unit itself as the SDK's listener. A
 * load lowers _isLoaded until OnAdLoaded raises it; ShowAd then hands over to the SDK, or reports
 * NotReady at once. Every reported result passes through OnAdResult, which calls the stored
 * callback and loads again, while AbandonShow loads without calling it.
 */
#include "app/ads/network_b/PlacementAdUnit.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace VantorAds {

PlacementAdUnit::PlacementAdUnit(Texts texts) : _texts(texts), _sdk(NetworkB::IVantorAds::Current()) {}

void PlacementAdUnit::LoadAd() {
    ENGINE_ASSERT_MAIN_THREAD("VantorAds ad unit LoadAd");
    if (!_sdk->IsInitialized()) return;
    _isLoaded = false;
    _sdk->Load(_texts.placementId, weak_from_this());
}

void PlacementAdUnit::ShowAd(Ads::AdsCallback callback) {
    ENGINE_ASSERT_MAIN_THREAD("VantorAds ad unit ShowAd");
    _callback = std::move(callback);
    if (_isLoaded) {
        // Set before the SDK is called, so that an end reported from inside Show would still pass
        // the _isShowing checks.
        _isShowing = true;
        _sdk->Show(_texts.placementId, weak_from_this());
    } else {
        OnAdResult(Ads::AdsResult::NotReady);
    }
}

void PlacementAdUnit::AbandonShow() {
    ENGINE_ASSERT_MAIN_THREAD("VantorAds ad unit AbandonShow");
    _isShowing = false;
    _callback = {};
    LoadAd();
}

void PlacementAdUnit::OnAdResult(Ads::AdsResult result) {
    _isShowing = false;
    // Emptied before the call, so one stored callback cannot receive two results.
    auto callback = std::exchange(_callback, {});
    if (callback) callback(result);
    LoadAd();
}

void PlacementAdUnit::OnAdLoaded(const std::string&) { _isLoaded = true; }

void PlacementAdUnit::OnAdFailedToLoad(const std::string&, const std::string&, const std::string& message) {
    _isLoaded = false;
    Engine::Log::Warning("{}{}", _texts.loadFailure, message);
}

void PlacementAdUnit::OnShowStart(const std::string&) {}

void PlacementAdUnit::OnShowClick(const std::string&) {}

// Completed, skipped or anything else: the ad was watched.
void PlacementAdUnit::OnShowComplete(const std::string&, NetworkB::ShowCompletionState) {
    // The end of a show that the controller has already ended without it: the
    // load that followed is under way, and nobody waits for this result.
    if (!_isShowing) return;
    OnAdResult(Ads::AdsResult::Watched);
}

void PlacementAdUnit::OnShowFailure(const std::string&, const std::string& error, const std::string& message) {
    // After AbandonShow a late failure stops here; otherwise it would start a second load.
    if (!_isShowing) return;
    Engine::Log::Warning("{} {} {}", _texts.showFailure, error, message);
    OnAdResult(_texts.showFailureResult);
}

}  // namespace VantorAds
