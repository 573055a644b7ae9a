#pragma once
// What network B's interstitial and rewarded units share: one placement, loaded
// once the SDK is ready and again after every result (NotReady included), never
// retried after a failed load. The SDK reports on the main thread, so the
// listener notifications act at once.

#include <memory>
#include <string>

#include "app/ads/AdsResult.h"
#include "sdk/network_b/IVantorAds.h"

namespace VantorAds {

class PlacementAdUnit : public NetworkB::ILoadListener,
                        public NetworkB::IShowListener,
                        public std::enable_shared_from_this<PlacementAdUnit> {
public:
    struct Texts {
        const char* placementId;
        const char* loadFailure;  // followed by the message
        const char* showFailure;  // "{0} {1}": the error's name and the message
        Ads::AdsResult showFailureResult;
    };

    void LoadAd();
    void ShowAd(Ads::AdsCallback callback);
    bool IsLoaded() const { return _isLoaded; }
    // The controller has ended the show without this unit's report: the callback
    // is dropped, a later report of that show is ignored, and a new load starts.
    void AbandonShow();

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, const std::string& error,
                          const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, NetworkB::ShowCompletionState state) override;
    void OnShowFailure(const std::string& placementId, const std::string& error, const std::string& message) override;

protected:
    explicit PlacementAdUnit(Texts texts);

private:
    void OnAdResult(Ads::AdsResult result);

    Texts _texts;
    Ads::AdsCallback _callback;
    bool _isLoaded = false;
    // A show has been handed to the SDK and has not ended yet.
    bool _isShowing = false;
    std::shared_ptr<NetworkB::IVantorAds> _sdk;
};

}  // namespace VantorAds
