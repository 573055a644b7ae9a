/*
 * Plays an ad network from a profile: the result of each load is looked up there by how many loads
 * of its kind came before it. A request settles its outcome at once under a lock, waits the
 * profile's delay on the host, builds its ad or puts up its banner on the main thread, and then
 * posts the callback to the report thread. Ads, views and loaders hold the SDK weakly, and the SDK
 * keeps only weak lists of views and native ads, so their holders outside decide how long they
 * live. Handlers are shared between the two threads and sit under each object's own lock, while
 * what is on screen belongs to the main thread. As long as native ads live, one task looks for
 * taps on them every frame.
 */
#include "sdk/network_a/MobileAdsStandIn.h"

#include <algorithm>
#include <utility>

#include "engine/core/EnumText.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/host/Host.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "sdk/standin/Scheduling.h"
#include "sdk/standin/SdkSlot.h"
#include "sdk/standin/StandInScreen.h"
#include "sdk/standin/TestAdShow.h"

namespace NetworkA {
namespace {

// Key of a request list in _loads. Banners have no format and get -1, and native ads use
// AdLoader::kNativeKey, -2, so a format with a negative value would mix its requests with theirs.
int KeyOf(std::optional<FullScreenFormat> format) { return format ? static_cast<int>(*format) : -1; }

constexpr Engine::EnumTexts<FullScreenFormat, 3> kTitles{{
    {FullScreenFormat::Interstitial, "Test ad: network A, interstitial"},
    {FullScreenFormat::Rewarded, "Test ad: network A, rewarded"},
    {FullScreenFormat::AppOpen, "Test ad: network A, app-open"},
}};

const char* TitleOf(FullScreenFormat format) { return Engine::TextOf(kTitles, format, "Test ad: network A"); }

}  // namespace

// A loaded full-screen ad. Main-thread state (the show) and the handlers, which
// the report thread reads, are kept apart; the handlers are under a lock.
class MobileAdsStandIn::FullScreenAd final : public IFullScreenAd, public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(std::weak_ptr<MobileAdsStandIn> sdk, FullScreenFormat format)
        : _sdk(std::move(sdk)), _format(format) {}

    bool CanShowAd() const override {
        std::lock_guard lock(_mutex);
        return !_destroyed && !_shown;
    }

    // Presents the ad at most once. Depending on the profile it either posts a failure or starts a
    // TestAdShow, whose two handlers lead back here through the report thread as ReportReward and
    // ReportClosed.
    void Show(std::function<void(const Reward&)> onReward) override {
        auto sdk = _sdk.lock();
        {
            std::lock_guard lock(_mutex);
            // A call on a destroyed or already shown ad, or after the SDK has gone, ends here
            // without a report, and its onReward is dropped.
            if (!sdk || _destroyed || _shown) return;
            // Set before the outcome is known and not reset, so an ad whose presentation fails
            // cannot be shown again either: CanShowAd stays false and a new ad has to be loaded.
            _shown = true;
            _onReward = std::move(onReward);
        }
        const StandIns::FormatProfile& profile = sdk->FormatOf(_format);
        std::weak_ptr<FullScreenAd> weak = weak_from_this();
        if (profile.show == StandIns::ShowKind::Fail) {
            sdk->reportThread().Post([weak] {
                if (auto ad = weak.lock()) ad->ReportFailed({0, "The test ad could not be presented"});
            });
            return;
        }
        StandIns::TestAdShow::Handlers handlers;
        // The show may outlast both the ad and the SDK, so its handlers hold only weak references
        // and look them up when they run, and the posted report looks the ad up once more. If the
        // ad has been dropped by then, nothing is reported.
        handlers.onReward = [weak, sdk = _sdk] {
            auto ad = weak.lock();
            auto network = sdk.lock();
            if (ad && network)
                network->reportThread().Post([weak] {
                    if (auto alive = weak.lock()) alive->ReportReward();
                });
        };
        handlers.onEnd = [weak, sdk = _sdk](bool, bool) {
            auto network = sdk.lock();
            if (network)
                network->reportThread().Post([weak] {
                    if (auto alive = weak.lock()) alive->ReportClosed();
                });
        };
        // The SDK holds the show, not the ad, so dropping the ad does not take its show with it.
        sdk->KeepOnScreen(StandIns::TestAdShow::Start(sdk->Host(), TitleOf(_format), profile,
                                                      _format == FullScreenFormat::Rewarded, std::move(handlers)));
    }

    void Destroy() override {
        std::lock_guard lock(_mutex);
        _destroyed = true;
        _onClosed = nullptr;
        _onFailed = nullptr;
        _onReward = nullptr;
        // A destroyed ad that is still on screen stays there until it is closed,
        // but reports nothing more.
    }

    void SetFullScreenContentClosed(std::function<void()> handler) override {
        std::lock_guard lock(_mutex);
        // A handler set after Destroy is ignored, so what Destroy cleared stays cleared and the ad
        // holds on to nothing the handler captured.
        if (!_destroyed) _onClosed = std::move(handler);
    }

    void SetFullScreenContentFailed(std::function<void(const AdError&)> handler) override {
        std::lock_guard lock(_mutex);
        if (!_destroyed) _onFailed = std::move(handler);
    }

    // On the report thread.
    void ReportClosed() {
        // The handler is copied under the lock and called after it is released. The mutex is not
        // recursive, so a handler that called Destroy or CanShowAd on this ad while the lock was
        // held would block itself.
        std::function<void()> handler;
        {
            std::lock_guard lock(_mutex);
            if (_destroyed || _closeReported) return;
            _closeReported = true;
            handler = _onClosed;
        }
        if (handler) handler();
    }
    void ReportFailed(const AdError& error) {
        std::function<void(const AdError&)> handler;
        {
            std::lock_guard lock(_mutex);
            if (_destroyed) return;
            handler = _onFailed;
        }
        if (handler) handler(error);
    }
    void ReportReward() {
        std::function<void(const Reward&)> handler;
        {
            std::lock_guard lock(_mutex);
            if (_destroyed) return;
            handler = _onReward;
        }
        if (handler) handler(Reward{"coins", 1});
    }

private:
    std::weak_ptr<MobileAdsStandIn> _sdk;
    FullScreenFormat _format;
    mutable std::mutex _mutex;
    bool _destroyed = false;
    bool _shown = false;
    // Keeps the closing report to one, even if the show's end were signalled twice.
    bool _closeReported = false;
    std::function<void()> _onClosed;
    std::function<void(const AdError&)> _onFailed;
    std::function<void(const Reward&)> _onReward;
};

// A banner view with two kinds of state: the subscriptions and _destroyed are under the lock
// because the report thread reads them, while _loaded, _visible and the strip are touched on the
// main thread without one.
class MobileAdsStandIn::BannerView final : public IBannerView, public std::enable_shared_from_this<BannerView> {
public:
    explicit BannerView(std::weak_ptr<MobileAdsStandIn> sdk) : _sdk(std::move(sdk)) {}

    Engine::SubscriptionId SubscribeLoaded(std::function<void()> handler) override {
        std::lock_guard lock(_mutex);
        const auto id = _nextId++;
        _onLoaded.emplace_back(id, std::move(handler));
        return id;
    }
    void UnsubscribeLoaded(Engine::SubscriptionId id) override {
        std::lock_guard lock(_mutex);
        std::erase_if(_onLoaded, [id](const auto& entry) { return entry.first == id; });
    }
    Engine::SubscriptionId SubscribeLoadFailed(std::function<void(const LoadAdError&)> handler) override {
        std::lock_guard lock(_mutex);
        // One counter serves both lists, so ids never coincide: a loaded, a failed and another
        // loaded subscription get 1, 2 and 3, and passing 2 to UnsubscribeLoaded removes nothing.
        const auto id = _nextId++;
        _onFailed.emplace_back(id, std::move(handler));
        return id;
    }

    void LoadAd(const AdRequest&) override { Request(); }

    // A load or a refresh: the next outcome of the banner's loads, after its delay.
    void Request() {
        auto sdk = _sdk.lock();
        if (!sdk || IsDestroyed()) return;
        // The outcome is taken when the request is made, not when the delay ends, and all views
        // draw from one sequence. If a view's first load takes entry 0, the next refresh or load
        // of any view takes entry 1.
        const StandIns::LoadOutcome outcome = sdk->NextOutcome(std::nullopt);
        StandIns::After<BannerView>(sdk->Host(), sdk->Profile().banner.delayMs, weak_from_this(),
                                    [outcome](BannerView& view) { view.Answer(outcome); });
    }

    void Show() override {
        _visible = true;
        UpdateStrip();
    }
    void Hide() override {
        _visible = false;
        UpdateStrip();
    }
    void Destroy() override {
        {
            // Called from the main thread, this waits for a report in progress, since reports hold
            // the same lock while their handlers run. Once the lists are cleared, no later report
            // finds a handler.
            std::lock_guard lock(_mutex);
            _destroyed = true;
            _onLoaded.clear();
            _onFailed.clear();
        }
        // With _loaded false the strip comes down, a later Show cannot bring it back, and
        // RefreshBanners passes the view over.
        _loaded = false;
        UpdateStrip();
    }
    bool HasLoaded() const { return _loaded; }

private:
    bool IsDestroyed() const {
        std::lock_guard lock(_mutex);
        return _destroyed;
    }

    // Main thread.
    void Answer(const StandIns::LoadOutcome& outcome) {
        auto sdk = _sdk.lock();
        // The view may have been destroyed during the delay. Without this check a late fill would
        // set _loaded again and put the strip back on screen.
        if (!sdk || IsDestroyed()) return;
        std::weak_ptr<BannerView> weak = weak_from_this();
        if (outcome.kind == StandIns::LoadOutcome::Kind::Fill) {
            _loaded = true;
            UpdateStrip();
            sdk->reportThread().Post([weak] {
                if (auto view = weak.lock()) view->ReportLoaded();
            });
        } else {
            // A failure leaves _loaded as it was: a failed first load shows nothing, and a failed
            // refresh keeps the strip of the earlier fill.
            LoadAdError error{outcome.code, outcome.message};
            sdk->reportThread().Post([weak, error] {
                if (auto view = weak.lock()) view->ReportFailed(error);
            });
        }
    }

    // Brings the strip in line with the two flags. It can be called after any change: a refresh
    // that fills while the strip is up, or a Hide before the first load, changes nothing on
    // screen.
    void UpdateStrip() {
        const bool wanted = _loaded && _visible;
        if (wanted && !_strip) _strip = StandIns::StandInScreen::ShowBanner("Test banner: network A");
        if (!wanted && _strip) {
            StandIns::StandInScreen::Remove(_strip);
            _strip = {};
        }
    }

    // On the report thread. The lock is held while handlers run, so that an
    // unsubscription from the main thread waits for a report in progress.
    void ReportLoaded() {
        std::lock_guard lock(_mutex);
        if (_destroyed) return;
        // A handler may unsubscribe while the list is being walked, which would invalidate the
        // iterators, so a copy is walked and each entry is looked up in the live list before its
        // call.
        const auto snapshot = _onLoaded;
        for (const auto& [id, handler] : snapshot) {
            const bool subscribed = std::any_of(_onLoaded.begin(), _onLoaded.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
            if (subscribed && handler) handler();
        }
    }
    void ReportFailed(const LoadAdError& error) {
        std::lock_guard lock(_mutex);
        if (_destroyed) return;
        const auto snapshot = _onFailed;
        for (const auto& entry : snapshot)
            if (entry.second) entry.second(error);
    }

    std::weak_ptr<MobileAdsStandIn> _sdk;
    // Recursive because ReportLoaded holds it while handlers run, and a handler may call
    // UnsubscribeLoaded, which takes it again on the same thread.
    mutable std::recursive_mutex _mutex;
    bool _destroyed = false;
    Engine::SubscriptionId _nextId = 1;
    std::vector<std::pair<Engine::SubscriptionId, std::function<void()>>> _onLoaded;
    std::vector<std::pair<Engine::SubscriptionId, std::function<void(const LoadAdError&)>>> _onFailed;
    // Main thread only.
    bool _loaded = false;
    // True from the start, so a banner appears as soon as it has loaded, without a call to Show.
    // Hide before the load keeps it off screen until Show.
    bool _visible = true;
    Engine::Ref<Engine::GameObject> _strip;
};

// A loader of native ads. Its handlers are read on the report thread, so they
// are under a lock; the ad itself is made on the main thread, where its pictures
// are loaded, and only handed to the report thread.
class MobileAdsStandIn::AdLoader final : public IAdLoader, public std::enable_shared_from_this<AdLoader> {
public:
    AdLoader(std::weak_ptr<MobileAdsStandIn> sdk, std::string adUnitId)
        : _sdk(std::move(sdk)), _adUnitId(std::move(adUnitId)) {}

    void SetNativeAdLoaded(LoadedHandler handler) override {
        std::lock_guard lock(_mutex);
        _onLoaded = std::move(handler);
    }
    void SetAdFailedToLoad(FailedHandler handler) override {
        std::lock_guard lock(_mutex);
        _onFailed = std::move(handler);
    }

    void LoadAd(const AdRequest&) override {
        auto sdk = _sdk.lock();
        if (!sdk) return;
        std::size_t index = 0;
        StandIns::LoadOutcome outcome;
        {
            // Reading the count, choosing the outcome and recording the request happen under one
            // lock, so two requests cannot get the same index.
            std::lock_guard lock(sdk->_mutex);
            auto& requests = sdk->_loads[kNativeKey];
            // Counts earlier native requests of every loader and unit, failed ones included. If
            // request 0 fails and request 1 fills, the first ad is built with index 1.
            index = requests.size();
            outcome = sdk->_profile.native.OutcomeOf(index);
            requests.push_back(_adUnitId);
        }
        StandIns::After<AdLoader>(sdk->Host(), sdk->_profile.native.delayMs, weak_from_this(),
                                  [index, outcome](AdLoader& loader) { loader.Answer(index, outcome); });
    }

    static constexpr int kNativeKey = -2;

private:
    // Main thread.
    void Answer(std::size_t index, const StandIns::LoadOutcome& outcome) {
        auto sdk = _sdk.lock();
        if (!sdk) return;
        // The report holds the loader itself, unlike the delay, which gets a weak reference: the
        // handler receives the loader as its sender, so it must still exist when the report runs.
        auto self = shared_from_this();
        if (outcome.kind == StandIns::LoadOutcome::Kind::Fill) {
            auto ad = std::make_shared<NativeAdStandIn>(index, sdk->_profile.nativePictures);
            // The SDK keeps this ad only weakly. The report below owns it until the handler has
            // had the chance to take it; if no handler does, the ad goes with the report.
            sdk->KeepNativeAd(ad);
            sdk->reportThread().Post([self, ad] {
                LoadedHandler handler;
                {
                    std::lock_guard lock(self->_mutex);
                    handler = self->_onLoaded;
                }
                if (handler) handler(*self, NativeAdEventArgs{ad});
            });
        } else {
            const AdFailedToLoadEventArgs args{LoadAdError{outcome.code, outcome.message}};
            sdk->reportThread().Post([self, args] {
                FailedHandler handler;
                {
                    std::lock_guard lock(self->_mutex);
                    handler = self->_onFailed;
                }
                if (handler) handler(*self, args);
            });
        }
    }

    std::weak_ptr<MobileAdsStandIn> _sdk;
    std::string _adUnitId;
    std::mutex _mutex;
    LoadedHandler _onLoaded;
    FailedHandler _onFailed;
};

// The object must be owned by a shared_ptr, because delays, ads, views and loaders are given
// weak_from_this(), which is empty otherwise. The host is held by reference and must outlive it.
MobileAdsStandIn::MobileAdsStandIn(StandIns::NetworkProfile profile, Engine::Host& host)
    : _profile(std::move(profile)), _host(host), _inbox(StandIns::MainLoopInbox::Create(host)) {}

// Stops the report thread while all members still exist.
MobileAdsStandIn::~MobileAdsStandIn() { _thread.Stop(); }

// Counts every call, including those the profile leaves unanswered. Each answered call waits its
// own delay and gets its own completion, so two calls make two.
void MobileAdsStandIn::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    {
        std::lock_guard lock(_mutex);
        ++_initializeCount;
    }
    if (_profile.initialize.never) return;
    StandIns::After<MobileAdsStandIn>(_host, _profile.initialize.delayMs, weak_from_this(),
                                      [onComplete = std::move(onComplete)](MobileAdsStandIn& sdk) {
                                          sdk._thread.Post([onComplete] {
                                              if (onComplete) onComplete(InitializationStatus{});
                                          });
                                      });
}

void MobileAdsStandIn::RunOnMainLoop(std::function<void()> action) { _inbox->Post(std::move(action)); }

const StandIns::FormatProfile& MobileAdsStandIn::FormatOf(FullScreenFormat format) const {
    switch (format) {
        case FullScreenFormat::Interstitial:
            return _profile.interstitial;
        case FullScreenFormat::Rewarded:
            return _profile.rewarded;
        case FullScreenFormat::AppOpen:
            return _profile.appOpen;
    }
    // Reached only by a value outside the enumeration, which is then treated as an interstitial.
    return _profile.interstitial;
}

// Gives the outcome for the next request of a kind and records the request. The position is the
// list's length before the entry is added, so the first request gets entry 0. FormatOf takes no
// lock, so it can be called while _mutex is held.
StandIns::LoadOutcome MobileAdsStandIn::NextOutcome(std::optional<FullScreenFormat> format) {
    std::lock_guard lock(_mutex);
    auto& requests = _loads[KeyOf(format)];
    const std::size_t index = requests.size();
    // Only the length of the list matters here, so the entry stays empty. The banner ids that
    // LoadRequests returns come from _bannerIds instead.
    requests.emplace_back();
    return (format ? FormatOf(*format) : _profile.banner).OutcomeOf(index);
}

// Settles the outcome at the call, so loads that overlap keep the profile's order however their
// delays end. The callback gets either an ad or an error, never both. Unlike NextOutcome, it
// records the ad unit id for LoadRequests.
void MobileAdsStandIn::Load(FullScreenFormat format, const std::string& adUnitId, const AdRequest&,
                            LoadCallback onLoaded) {
    StandIns::LoadOutcome outcome;
    {
        std::lock_guard lock(_mutex);
        auto& requests = _loads[KeyOf(format)];
        outcome = FormatOf(format).OutcomeOf(requests.size());
        requests.push_back(adUnitId);
    }
    StandIns::After<MobileAdsStandIn>(_host, FormatOf(format).delayMs, weak_from_this(),
                                      [format, outcome, onLoaded = std::move(onLoaded)](MobileAdsStandIn& sdk) {
                                          std::shared_ptr<IFullScreenAd> ad;
                                          std::optional<LoadAdError> error;
                                          if (outcome.kind == StandIns::LoadOutcome::Kind::Fill) {
                                              ad = std::make_shared<FullScreenAd>(sdk.weak_from_this(), format);
                                          } else {
                                              error = LoadAdError{outcome.code, outcome.message};
                                          }
                                          sdk._thread.Post([onLoaded, ad, error] {
                                              if (onLoaded) onLoaded(ad, error);
                                          });
                                      });
}

// Size and position are ignored, as the test strip is the same for all. The id is recorded for
// good, while the view is listed weakly for RefreshBanners, and views that have gone are cleared
// out on each creation.
std::shared_ptr<IBannerView> MobileAdsStandIn::CreateBannerView(const std::string& adUnitId, AdSize, AdPosition) {
    auto view = std::make_shared<BannerView>(weak_from_this());
    std::lock_guard lock(_mutex);
    _bannerIds.push_back(adUnitId);
    std::erase_if(_banners, [](const auto& weak) { return weak.expired(); });
    _banners.push_back(view);
    return view;
}

std::shared_ptr<IAdLoader> MobileAdsStandIn::BuildAdLoader(const std::string& adUnitId, NativeAdFormat) {
    return std::make_shared<AdLoader>(weak_from_this(), adUnitId);
}

// Ad unit ids in the order of the LoadAd calls, whatever their outcome and even while their delay
// still runs. Uses find, since operator[] would add an empty list and cannot be used on a const
// map.
std::vector<std::string> MobileAdsStandIn::NativeLoadRequests() const {
    std::lock_guard lock(_mutex);
    auto found = _loads.find(AdLoader::kNativeKey);
    return found == _loads.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::shared_ptr<NativeAdStandIn>> MobileAdsStandIn::LiveNativeAds() const {
    std::vector<std::shared_ptr<NativeAdStandIn>> ads;
    for (const auto& weak : _nativeAds)
        if (auto ad = weak.lock()) ads.push_back(ad);
    return ads;
}

namespace {

// Calls the tick once a frame until it returns false or the SDK has gone. The strong reference
// lives only within one pass of the loop, so the waiting task does not keep the SDK alive.
Engine::Task<> EveryFrame(std::weak_ptr<MobileAdsStandIn> weak, bool (MobileAdsStandIn::*tick)()) {
    for (;;) {
        co_await Engine::NextFrame();
        auto sdk = weak.lock();
        if (!sdk || !((*sdk).*tick)()) co_return;
    }
}

}  // namespace

void MobileAdsStandIn::KeepNativeAd(const std::shared_ptr<NativeAdStandIn>& ad) {
    std::erase_if(_nativeAds, [](const auto& weak) { return weak.expired(); });
    _nativeAds.push_back(ad);
    // One task serves all native ads. CheckNativeTap clears the flag when the last ad has gone and
    // its task ends, so the next ad starts a new one.
    if (_watchingTaps) return;
    _watchingTaps = true;
    _host.tasks().Start(EveryFrame(weak_from_this(), &MobileAdsStandIn::CheckNativeTap));
}

// Colliders that belong to no live ad are passed over, so the result is the first registered
// element in the order RaycastAll gives, even if something else was hit before it.
std::optional<MobileAdsStandIn::NativeElementHit> MobileAdsStandIn::NativeElementAt(Engine::Vector2 point) const {
    const auto ads = LiveNativeAds();
    for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(point)) {
        for (const auto& ad : ads) {
            if (auto element = ad->ElementOf(hit.collider->gameObject())) return NativeElementHit{ad, *element};
        }
    }
    return std::nullopt;
}

// Runs after the frame's physics step, so colliders switched off by collision
// reports in this frame already take no tap. An ad is clicked as a button is: a
// press and a release on the same element, without a drag between them (a
// scroll that starts on an ad does not open it), and only if the element still
// takes taps when the press ends.
bool MobileAdsStandIn::CheckNativeTap() {
    std::erase_if(_nativeAds, [](const auto& weak) { return weak.expired(); });
    if (_nativeAds.empty()) {
        _watchingTaps = false;
        _nativePress.reset();
        // Returning false ends the EveryFrame task.
        return false;
    }
    const Engine::Vector2 pointer = Engine::Input::mousePosition();
    if (Engine::Input::GetMouseButtonDown(0)) {
        // A new press replaces the old one even when it hits no ad, so a press elsewhere followed
        // by a release over an ad is no click.
        _nativePress.reset();
        if (auto hit = NativeElementAt(pointer)) _nativePress = NativePress{hit->ad, hit->element, pointer};
    }
    if (!_nativePress) return true;
    // Distance from the point of the press, not from the last frame. Once past the threshold the
    // press stays a drag, even if the pointer comes back to where it started. It is tested before
    // the release, so movement in the final frame counts too.
    if ((pointer - _nativePress->at).Magnitude() > Engine::EventSystem::kDefaultDragThreshold)
        _nativePress->dragged = true;
    if (!Engine::Input::GetMouseButtonUp(0)) return true;
    // Clears the press before judging it, so it yields one click at most. A press and release
    // within one frame also arrive here, as the press was recorded just above.
    const NativePress press = *std::exchange(_nativePress, std::nullopt);
    if (press.dragged) return true;
    const auto hit = NativeElementAt(pointer);
    // The press holds its ad weakly: if that ad has gone, lock() gives null, which matches no hit,
    // and the release does not count for another ad that now lies under the pointer.
    if (!hit || hit->ad != press.ad.lock() || hit->element != press.element) return true;
    Engine::Log::Info("{}{}", NativeAdStandIn::kClickedText, hit->element);
    _host.application().OpenURL(NativeAdStandIn::kAdvertiserUrl);
    return true;
}

void MobileAdsStandIn::Flush() { _thread.Flush(); }

// Shows that have ended are let go only when the next one starts, so the list may still hold
// finished ones in between.
void MobileAdsStandIn::KeepOnScreen(std::shared_ptr<StandIns::TestAdShow> show) {
    std::erase_if(_onScreen, [](const auto& shown) { return !shown->IsOnScreen(); });
    _onScreen.push_back(std::move(show));
}

std::vector<std::string> MobileAdsStandIn::LoadRequests(std::optional<FullScreenFormat> format) const {
    std::lock_guard lock(_mutex);
    // For banners this gives one id for each view created, not for each load, so neither LoadAd
    // nor a refresh adds to it.
    if (!format) return _bannerIds;
    auto found = _loads.find(KeyOf(format));
    return found == _loads.end() ? std::vector<std::string>{} : found->second;
}

int MobileAdsStandIn::InitializeCount() const {
    std::lock_guard lock(_mutex);
    return _initializeCount;
}

// Makes every loaded view request again, as a view's own refresh would. A view that has not filled
// yet is left out and needs another LoadAd.
void MobileAdsStandIn::RefreshBanners() {
    std::vector<std::shared_ptr<BannerView>> banners;
    {
        std::lock_guard lock(_mutex);
        for (const auto& weak : _banners)
            if (auto view = weak.lock()) banners.push_back(view);
    }
    // Done after the lock is released, because Request takes _mutex again through NextOutcome. The
    // strong references gathered above keep the views alive meanwhile.
    for (const auto& view : banners)
        if (view->HasLoaded()) view->Request();
}

// Process-wide SDK, as the real one is.
std::shared_ptr<IMobileAds> IMobileAds::Current() {
    return StandIns::SdkSlot<IMobileAds>::Get().Current([](Engine::Host& host) {
        return std::make_shared<MobileAdsStandIn>(StandIns::AdsProfile::Current().networkA, host);
    });
}

void IMobileAds::Install(std::shared_ptr<IMobileAds> sdk) {
    StandIns::SdkSlot<IMobileAds>::Get().Install(std::move(sdk));
}

}  // namespace NetworkA
