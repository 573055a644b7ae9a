#pragma once
// The cool-down between full-screen ads. After an ad has been watched the
// controller starts the timer, and refuses full-screen requests until it has run
// out; it polls IsTimerEnd on each request, nothing is called when it ends.
//
//   AdsTimer timer(5.0f);          // reads the host's clock
//   timer.IsTimerEnd();            // true: the first ad is never held back
//   timer.StartTimer();            // 5000 ms from now on the host clock
//
// The timer reads the engine clock, so tests run it by advancing a manual clock.

#include <cstdint>
#include <optional>

#include "engine/core/Clock.h"

namespace Ads {

class AdsTimer {
public:
    // A length below 0, not a number, or too long for 32-bit milliseconds is
    // brought into range (0 s, or 2147483647 ms) with a warning in the log.
    explicit AdsTimer(float timeToDelay);
    AdsTimer(float timeToDelay, const Engine::Clock& clock);

    // The last delay has run out (true before the first StartTimer).
    bool IsTimerEnd() const;
    // Starts a new delay of the cool-down length, replacing the running one.
    void StartTimer();

    float TimeToDelay() const { return _timeToDelay; }
    std::int32_t DelayMilliseconds() const { return _delayMilliseconds; }

private:
    float _timeToDelay;
    std::int32_t _delayMilliseconds = 0;
    const Engine::Clock& _clock;
    // When the running delay runs out; empty while no delay runs.
    std::optional<Engine::TimePoint> _delayTask;
};

}  // namespace Ads
