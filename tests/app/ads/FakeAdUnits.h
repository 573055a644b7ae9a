#pragma once
// Fake ad units and overlay for the advertising tests. A fake full-screen unit
// keeps the callback of a show until the test ends it with Finish, the way a
// real unit reports from the main loop when the ad closes; a fake banner reports
// loaded when the test says so; the fake overlay takes presses from Tap while it
// blocks. A shared journal records calls in order.
//
//   AdsTests::Journal journal;
//   auto first = std::make_shared<AdsTests::FakeInterAd>("A", journal);
//   first->loaded = true;
//   waterfall.AddLastToWaterfall(first);
//   waterfall.ShowAd(callback);
//   first->Finish(Ads::AdsResult::Watched);

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ads/ControllerInterAdGate.h"
#include "app/ads/IAdsOverlay.h"
#include "app/ads/IAppOpenAd.h"
#include "app/ads/IBannerAd.h"
#include "app/ads/IInterAd.h"
#include "app/ads/IRewardAd.h"
#include "app/page_framework/InterAdGate.h"
#include "engine/core/Event.h"

namespace AdsTests {

// The ads layer as the page stack's interstitial gate for as long as it lives, as the
// application's entry installs it.
struct InstalledInterAdGate {
    InstalledInterAdGate() { UI::InterAdGate::Install(std::make_shared<Ads::ControllerInterAdGate>()); }
    ~InstalledInterAdGate() { UI::InterAdGate::Install(nullptr); }
    InstalledInterAdGate(const InstalledInterAdGate&) = delete;
    InstalledInterAdGate& operator=(const InstalledInterAdGate&) = delete;
};

using Journal = std::shared_ptr<std::vector<std::string>>;
inline Journal MakeJournal() { return std::make_shared<std::vector<std::string>>(); }

template <class TInterface>
class FakeFullScreenAd final : public TInterface {
public:
    explicit FakeFullScreenAd(std::string name, Journal journal = MakeJournal())
        : _name(std::move(name)), _journal(std::move(journal)) {}

    bool loaded = false;
    int showCount = 0;
    std::thread::id showThread;
    // Throw from ShowAd instead of presenting.
    bool throwOnShow = false;

    void ShowAd(Ads::AdsCallback callback) override {
        ++showCount;
        showThread = std::this_thread::get_id();
        _journal->push_back(_name + ".ShowAd");
        if (throwOnShow) throw std::runtime_error(_name + " failed to present");
        if (!loaded) {
            if (callback) callback(Ads::AdsResult::NotReady);
            return;
        }
        loaded = false;
        _pending = std::move(callback);
    }
    bool IsLoaded() const override { return loaded; }
    void LoadAd() override { _journal->push_back(_name + ".LoadAd"); }
    // As a real unit: the show's callback goes, and a new ad is asked for.
    void AbandonShow() override {
        ++abandonCount;
        _journal->push_back(_name + ".AbandonShow");
        _pending = {};
    }
    int abandonCount = 0;

    bool HasPendingShow() const { return static_cast<bool>(_pending); }
    // Ends the show in progress with `result`.
    void Finish(Ads::AdsResult result) {
        auto callback = std::exchange(_pending, {});
        if (callback) callback(result);
    }
    // Ends it and then reports once more, as a faulty unit would.
    void FinishTwice(Ads::AdsResult first, Ads::AdsResult second) {
        auto callback = std::exchange(_pending, {});
        callback(first);
        callback(second);
    }

private:
    std::string _name;
    Journal _journal;
    Ads::AdsCallback _pending;
};

using FakeInterAd = FakeFullScreenAd<Ads::IInterAd>;
using FakeRewardAd = FakeFullScreenAd<Ads::IRewardAd>;
using FakeAppOpenAd = FakeFullScreenAd<Ads::IAppOpenAd>;

class FakeBannerAd final : public Ads::IBannerAd {
public:
    explicit FakeBannerAd(std::string name, Journal journal = MakeJournal())
        : _name(std::move(name)), _journal(std::move(journal)) {}

    Engine::Subscription ListenOnLoadedEvent(LoadedHandler handler) override {
        return _onLoaded.Listen(std::move(handler));
    }
    void Show() override {
        visible = true;
        _journal->push_back(_name + ".Show");
    }
    void Hide() override {
        visible = false;
        _journal->push_back(_name + ".Hide");
    }

    void ReportLoaded() { _onLoaded.Raise(*this); }
    std::size_t SubscriberCount() const { return _onLoaded.SubscriberCount(); }

    bool visible = false;

private:
    std::string _name;
    Journal _journal;
    Engine::Event<Ads::IBannerAd&> _onLoaded;
};

class FakeOverlay final : public Ads::IAdsOverlay {
public:
    void Show() override {
        blocking = true;
        ++showCount;
    }
    void Hide() override { blocking = false; }
    void SetTapHandler(std::function<void()> handler) override { _onTap = std::move(handler); }

    // A press on the overlay; it only takes presses while it blocks.
    void Tap() const {
        if (blocking && _onTap) _onTap();
    }

    bool blocking = false;
    int showCount = 0;

private:
    std::function<void()> _onTap;
};

}  // namespace AdsTests
