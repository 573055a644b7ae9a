#pragma once
// One shown test ad of a stand-in: the full-screen overlay, the "Reward in N s"
// countdown of a rewarded ad on the unscaled (host) clock, and its end as the
// profile's show kind says: by the "Close ad" button (user), by itself after
// showMs (close, skip), reward first and then closed (reward-then-close), closed
// half-way through the countdown (close-before-reward), or never ("Close ad"
// removes the overlay and nothing is reported). Main thread only; what it reports
// goes to the handlers, on the main thread, and the network stand-in moves it on.
//
//   auto show = StandIns::TestAdShow::Start(host, "Test ad: network B, rewarded", profile, true,
//                                           {.onReward = ..., .onEnd = [](bool rewardEarned, bool skipped) {}});

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "sdk/standin/AdsProfile.h"

namespace Engine {
class Host;
}

namespace StandIns {

class TestAdShow : public std::enable_shared_from_this<TestAdShow> {
public:
    struct Handlers {
        std::function<void()> onReward;
        // The ad has ended; `skipped`: it ended by itself as a skip.
        std::function<void(bool rewardEarned, bool skipped)> onEnd;
    };

    static std::shared_ptr<TestAdShow> Start(Engine::Host& host, const std::string& title, const FormatProfile& profile,
                                             bool rewarded, Handlers handlers);

    // What the "Close ad" button does.
    void UserClose();
    // Stops reporting (the ad object has been destroyed); the overlay stays until closed.
    void Detach();
    bool IsOnScreen() const { return static_cast<bool>(_overlay); }

private:
    TestAdShow(Engine::Host& host, ShowKind kind, int showMs, bool rewarded, Handlers handlers);
    void Tick();
    void End(bool skipped);

    Engine::Host& _host;
    ShowKind _kind;
    int _showMs;
    bool _rewarded;
    Handlers _handlers;
    Engine::TimePoint _start{};
    Engine::Ref<Engine::GameObject> _overlay;
    bool _rewardEarned = false;
    bool _ended = false;

    friend class TestAdShowTicker;
};

}  // namespace StandIns
