/*
 * Runs one test ad from its appearance on screen to its single end report. Start puts up the
 * overlay, ticks once at once and then leaves a per-frame task to tick on. Tick measures the host
 * clock against showMs, updates the countdown, gives the reward and ends the show as its kind
 * asks; the close button comes in through UserClose. Both ways meet in End, where _ended lets just
 * the first one report. The frame task and the button hold weak pointers, so the caller's shared
 * pointer decides how long the show lives.
 */
#include "sdk/standin/TestAdShow.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Task.h"
#include "engine/host/Host.h"
#include "sdk/standin/StandInScreen.h"

namespace StandIns {
namespace {

// The lock lasts for one round of the loop, so the waiting task never keeps the show alive.
Engine::Task<> TickEveryFrame(std::weak_ptr<TestAdShow> weak, std::function<bool(TestAdShow&)> tick) {
    for (;;) {
        co_await Engine::NextFrame();
        auto show = weak.lock();
        if (!show || !tick(*show)) co_return;
    }
}

}  // namespace

class TestAdShowTicker {
public:
    static bool Tick(TestAdShow& show) {
        show.Tick();
        return !show._ended;
    }
};

TestAdShow::TestAdShow(Engine::Host& host, ShowKind kind, int showMs, bool rewarded, Handlers handlers)
    : _host(host), _kind(kind), _showMs(showMs), _rewarded(rewarded), _handlers(std::move(handlers)) {}

std::shared_ptr<TestAdShow> TestAdShow::Start(Engine::Host& host, std::string title, const FormatProfile& profile,
                                              bool rewarded, Handlers handlers) {
    std::shared_ptr<TestAdShow> show(new TestAdShow(host, profile.show, profile.showMs, rewarded, std::move(handlers)));
    show->_start = host.clock().Now();
    std::weak_ptr<TestAdShow> weak = show;
    show->_overlay = StandInScreen::ShowFullScreenAd(title, [weak] {
        if (auto alive = weak.lock()) alive->UserClose();
    });
    // Sets the countdown before the first frame. With a showMs of 0 the handlers may run here,
    // before Start returns.
    show->Tick();
    host.tasks().Start(TickEveryFrame(weak, &TestAdShowTicker::Tick));
    return show;
}

void TestAdShow::Tick() {
    if (_ended) return;
    const double elapsedMs = Engine::ToSeconds(_host.clock().Now() - _start) * 1000.0;
    const bool countsDown = _rewarded && _kind != ShowKind::Close && _kind != ShowKind::Skip;
    if (countsDown && !_rewardEarned) {
        const double remaining = std::max(0.0, (_showMs - elapsedMs) / 1000.0);
        if (_kind != ShowKind::CloseBeforeReward && elapsedMs >= _showMs) {
            _rewardEarned = true;
            StandInScreen::SetCountdown(_overlay, "Reward earned");
            if (_handlers.onReward) _handlers.onReward();
            // The reward handler may itself have closed the ad.
            if (_ended) return;
        } else {
            // Rounded up: with showMs 5000 and 3200 ms gone, 1.8 s remain and "Reward in 2 s"
            // shows.
            StandInScreen::SetCountdown(_overlay,
                                        fmt::format("Reward in {} s", static_cast<int>(std::ceil(remaining))));
        }
    }
    switch (_kind) {
        case ShowKind::Close:
            if (elapsedMs >= _showMs) End(false);
            break;
        case ShowKind::Skip:
            if (elapsedMs >= _showMs) End(true);
            break;
        case ShowKind::RewardThenClose:
            if (_rewardEarned || (!_rewarded && elapsedMs >= _showMs)) End(false);
            break;
        case ShowKind::CloseBeforeReward:
            if (elapsedMs >= _showMs / 2.0) End(false);
            break;
        default:
            break;
    }
}

void TestAdShow::UserClose() {
    if (_kind == ShowKind::Never) {
        // The ad goes from the screen but its end is never reported.
        _ended = true;
        StandInScreen::Remove(_overlay);
        _overlay = {};
        return;
    }
    End(false);
}

void TestAdShow::Detach() { _handlers = {}; }

void TestAdShow::End(bool skipped) {
    if (_ended) return;
    _ended = true;
    StandInScreen::Remove(_overlay);
    _overlay = {};
    // Moved out and cleared first, so the callback finds the show already finished.
    auto onEnd = std::move(_handlers.onEnd);
    _handlers = {};
    if (onEnd) onEnd(_rewardEarned, skipped);
}

}  // namespace StandIns
