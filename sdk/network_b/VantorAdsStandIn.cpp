/*
 * Plays network B's answers from a profile and reports them to weakly held listeners. Initialize,
 * Load and LoadBanner pass their reports to StandIns::After with the profile's delay and a weak
 * pointer to this object, which must therefore be owned by a shared_ptr. A filled Load sets a flag
 * for its placement and Show uses it up, so each presentation needs a load of its own. The banner
 * goes by two separate flags, loaded and visible, and its strip is up only while both are true.
 */
#include "sdk/network_b/VantorAdsStandIn.h"

#include "engine/core/EnumText.h"
#include "engine/host/Host.h"
#include "sdk/standin/Scheduling.h"
#include "sdk/standin/SdkSlot.h"
#include "sdk/standin/StandInScreen.h"
#include "sdk/standin/TestAdShow.h"

namespace NetworkB {
namespace {

constexpr const char* kInterstitial = "Interstitial_Android";
constexpr const char* kRewarded = "Rewarded_Android";
constexpr const char* kBanner = "Banner_Android";

}  // namespace

namespace {

constexpr Engine::EnumTexts<ShowCompletionState, 3> kShowCompletionStateTexts{{
    {ShowCompletionState::Completed, "COMPLETED"},
    {ShowCompletionState::Skipped, "SKIPPED"},
    {ShowCompletionState::Unknown, "UNKNOWN"},
}};

}  // namespace

const char* ToString(ShowCompletionState state) { return Engine::TextOf(kShowCompletionStateTexts, state, "UNKNOWN"); }

VantorAdsStandIn::VantorAdsStandIn(StandIns::NetworkProfile profile, Engine::Host& host)
    : _profile(std::move(profile)), _host(host) {}

VantorAdsStandIn::~VantorAdsStandIn() = default;

// The pointer leads into _profile and lives as long as this object. Null means an unknown
// placement: Load then reports INVALID_ARGUMENT, and Show reports NOT_READY.
const StandIns::FormatProfile* VantorAdsStandIn::FormatOf(const std::string& placementId) const {
    if (placementId == kInterstitial) return &_profile.interstitial;
    if (placementId == kRewarded) return &_profile.rewarded;
    if (placementId == kBanner) return &_profile.banner;
    return nullptr;
}

void VantorAdsStandIn::Initialize(const std::string& gameId, bool testMode,
                                  std::weak_ptr<IInitializationListener> listener) {
    ++_initializeCount;
    _gameId = gameId;
    _testMode = testMode;
    // The call has been counted and its arguments kept, but no report of either kind follows.
    if (_profile.initialize.never) return;
    StandIns::After<VantorAdsStandIn>(
        _host, _profile.initialize.delayMs, weak_from_this(), [listener](VantorAdsStandIn& sdk) {
            if (sdk._profile.initialize.error) {
                if (auto l = listener.lock())
                    l->OnInitializationFailed(*sdk._profile.initialize.error, sdk._profile.initialize.message);
                return;
            }
            // Set before the listener runs, so code in the callback already finds it true, and set
            // even when the listener has gone.
            sdk._initialized = true;
            if (auto l = listener.lock()) l->OnInitializationComplete();
        });
}

void VantorAdsStandIn::Load(const std::string& placementId, std::weak_ptr<ILoadListener> listener) {
    // The first request takes outcome 0, the second outcome 1. The outcome is fixed here and not
    // when the delay ends, so overlapping loads keep their order of outcomes. Unknown placements
    // are counted too.
    const int index = _loads[placementId]++;
    const StandIns::FormatProfile* format = FormatOf(placementId);
    StandIns::LoadOutcome outcome =
        format ? format->OutcomeOf(static_cast<std::size_t>(index)) : StandIns::LoadOutcome{};
    if (!format) {
        outcome.kind = StandIns::LoadOutcome::Kind::Error;
        outcome.errorName = "INVALID_ARGUMENT";
        outcome.message = "Unknown placement " + placementId;
    }
    // A new request withdraws an ad loaded earlier; until this one fills, Show answers NOT_READY.
    _loaded[placementId] = false;
    StandIns::After<VantorAdsStandIn>(
        _host, format ? format->delayMs : 0, weak_from_this(), [placementId, outcome, listener](VantorAdsStandIn& sdk) {
            auto l = listener.lock();
            if (outcome.kind == StandIns::LoadOutcome::Kind::Fill) {
                // Set before the notification so that OnAdLoaded may call Show at once.
                sdk._loaded[placementId] = true;
                if (l) l->OnAdLoaded(placementId);
                return;
            }
            const std::string name = outcome.errorName.empty() ? "NO_FILL" : outcome.errorName;
            if (l) l->OnAdFailedToLoad(placementId, name, outcome.message);
        });
}

void VantorAdsStandIn::Show(const std::string& placementId, std::weak_ptr<IShowListener> listener) {
    ++_shows[placementId];
    const StandIns::FormatProfile* format = FormatOf(placementId);
    const bool loaded = _loaded[placementId];
    // The ad is used up even when the profile makes the show fail, so a second Show without a new
    // load is NOT_READY.
    _loaded[placementId] = false;
    if (!format || !loaded || format->show == StandIns::ShowKind::Fail) {
        // An unknown placement can't have loaded, so loaded is true here only when the profile
        // asks for a failed show.
        const std::string error = loaded ? "INTERNAL_ERROR" : "NOT_READY";
        const std::string message = loaded ? "The test ad could not be presented" : "Placement is not ready";
        StandIns::After<VantorAdsStandIn>(_host, 0, weak_from_this(),
                                          [placementId, listener, error, message](VantorAdsStandIn&) {
                                              if (auto l = listener.lock())
                                                  l->OnShowFailure(placementId, error, message);
                                          });
        return;
    }
    const bool rewarded = placementId == kRewarded;
    StandIns::TestAdShow::Handlers handlers;
    handlers.onEnd = [placementId, listener](bool rewardEarned, bool skipped) {
        // A rewarded ad that ends unskipped but without its reward counts as SKIPPED; an
        // interstitial ending the same way is COMPLETED.
        const bool completed = !skipped && (rewardEarned || placementId != kRewarded);
        if (auto l = listener.lock())
            l->OnShowComplete(placementId, completed ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
    };
    // Reported before the overlay is started, so the start comes ahead of the completion.
    if (auto l = listener.lock()) l->OnShowStart(placementId);
    // Ended shows stay in the list until the next successful Show sweeps them out.
    std::erase_if(_shown, [](const auto& show) { return !show->IsOnScreen(); });
    _shown.push_back(StandIns::TestAdShow::Start(
        _host, rewarded ? "Test ad: network B, rewarded" : "Test ad: network B, interstitial", *format, rewarded,
        std::move(handlers)));
}

void VantorAdsStandIn::SetBannerPosition(BannerPosition) {}

void VantorAdsStandIn::LoadBanner(const std::string& placementId, BannerLoadOptions options) {
    // The delayed report reads these options when it runs, so a report still waiting from an
    // earlier call uses the newest callbacks.
    _bannerOptions = std::move(options);
    // The outcome follows a count of banner loads alone, whatever the placement; the count in
    // _loads serves LoadRequests.
    const StandIns::LoadOutcome outcome = _profile.banner.OutcomeOf(static_cast<std::size_t>(_bannerLoads++));
    ++_loads[placementId];
    StandIns::After<VantorAdsStandIn>(
        _host, _profile.banner.delayMs, weak_from_this(), [outcome](VantorAdsStandIn& sdk) {
            // A failed load leaves _bannerLoaded as it was, so a strip from an earlier fill stays
            // up.
            if (outcome.kind == StandIns::LoadOutcome::Kind::Fill) {
                sdk._bannerLoaded = true;
                sdk.UpdateBannerStrip();
                if (sdk._bannerOptions.loadCallback) sdk._bannerOptions.loadCallback();
            } else if (sdk._bannerOptions.errorCallback) {
                sdk._bannerOptions.errorCallback(outcome.message.empty() ? outcome.errorName : outcome.message);
            }
        });
}

void VantorAdsStandIn::ShowBanner(const std::string&) {
    _bannerVisible = true;
    UpdateBannerStrip();
}

void VantorAdsStandIn::HideBanner(bool destroy) {
    _bannerVisible = false;
    // Without destroy, a later ShowBanner brings the strip back at once; with it, another fill is
    // needed first.
    if (destroy) _bannerLoaded = false;
    UpdateBannerStrip();
}

// Repeats the loaded callback without taking an outcome from the profile, also while the banner is
// hidden. Before the first fill or after a destroy it does nothing.
void VantorAdsStandIn::RefreshBanner() {
    if (_bannerLoaded && _bannerOptions.loadCallback) _bannerOptions.loadCallback();
}

// Safe to call after any change of the flags, in either order: ShowBanner before the fill puts up
// nothing, and the fill then creates the strip. Repeated calls don't stack strips, because one is
// made only when none is held.
void VantorAdsStandIn::UpdateBannerStrip() {
    const bool wanted = _bannerLoaded && _bannerVisible;
    if (wanted && !_bannerStrip) _bannerStrip = StandIns::StandInScreen::ShowBanner("Test banner: network B");
    if (!wanted && _bannerStrip) {
        StandIns::StandInScreen::Remove(_bannerStrip);
        // Emptying the handle lets the next wanted state create a new strip.
        _bannerStrip = {};
    }
}

// Looks up without inserting, so asking about a placement never requested gives 0 and adds no
// entry.
int VantorAdsStandIn::LoadRequests(const std::string& placementId) const {
    auto found = _loads.find(placementId);
    return found == _loads.end() ? 0 : found->second;
}

int VantorAdsStandIn::ShowRequests(const std::string& placementId) const {
    auto found = _shows.find(placementId);
    return found == _shows.end() ? 0 : found->second;
}

std::shared_ptr<IVantorAds> IVantorAds::Current() {
    return StandIns::SdkSlot<IVantorAds>::Get().Current([](Engine::Host& host) {
        return std::make_shared<VantorAdsStandIn>(StandIns::AdsProfile::Current().networkB, host);
    });
}

void IVantorAds::Install(std::shared_ptr<IVantorAds> sdk) {
    StandIns::SdkSlot<IVantorAds>::Get().Install(std::move(sdk));
}

}  // namespace NetworkB
