#pragma once
// Network B's SDK as the application uses it: initialisation with the game
// identifier and the test flag, loading and showing a placement, and the banner.
// Listeners are held weakly, so a listener that has gone is not called. Every
// notification comes on the main thread.
//
//   auto sdk = NetworkB::IVantorAds::Current();
//   sdk->Initialize(gameId, isTest, controller);                // an IInitializationListener
//   if (sdk->IsInitialized()) sdk->Load("Interstitial_Android", unit);
//   sdk->Show("Interstitial_Android", unit);                    // an IShowListener
//
// Error codes are the SDK's enumerations, carried by their names ("NO_FILL",
// "INTERNAL_ERROR", ...).

#include <functional>
#include <memory>
#include <string>

namespace NetworkB {

enum class ShowCompletionState { Completed, Skipped, Unknown };

const char* ToString(ShowCompletionState state);

class IInitializationListener {
public:
    virtual ~IInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, const std::string& error,
                                  const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
    virtual void OnShowFailure(const std::string& placementId, const std::string& error,
                               const std::string& message) = 0;
};

enum class BannerPosition { BottomCenter };

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

class IVantorAds {
public:
    virtual ~IVantorAds() = default;

    virtual void Initialize(const std::string& gameId, bool testMode,
                            std::weak_ptr<IInitializationListener> listener) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Load(const std::string& placementId, std::weak_ptr<ILoadListener> listener) = 0;
    virtual void Show(const std::string& placementId, std::weak_ptr<IShowListener> listener) = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    // The loaded callback may come more than once (the banner refreshes itself).
    virtual void LoadBanner(const std::string& placementId, BannerLoadOptions options) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    // destroy false: the banner stays available for a later show.
    virtual void HideBanner(bool destroy) = 0;

    // The SDK of this process: a stand-in following StandIns::AdsProfile::Current()
    // unless another one has been installed (a fresh one for each new host).
    static std::shared_ptr<IVantorAds> Current();
    // nullptr: a fresh stand-in at the next Current().
    static void Install(std::shared_ptr<IVantorAds> sdk);
};

}  // namespace NetworkB
