/*
 * Measures a cool-down against a clock: the constructor turns seconds into whole milliseconds
 * once, StartTimer stores the moment they run out, and IsTimerEnd compares the clock with that
 * moment. The clock is held by reference, so it must outlive the timer.
 */
#include "app/ads/AdsTimer.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/host/Host.h"

namespace Ads {
namespace {

constexpr double kLongestDelayMilliseconds = std::numeric_limits<std::int32_t>::max();

}  // namespace

AdsTimer::AdsTimer(float timeToDelay) : AdsTimer(timeToDelay, Engine::Host::Current().clock()) {}

AdsTimer::AdsTimer(float timeToDelay, const Engine::Clock& clock) : _timeToDelay(timeToDelay), _clock(clock) {
    // Worked out in double precision: a float times 1000 can round past the
    // 32-bit limit that the value itself stays below.
    const double milliseconds = static_cast<double>(timeToDelay) * 1000.0;
    // Written as a negation so that NaN, which fails every comparison, is caught here and never
    // reaches the integer cast below.
    if (!(milliseconds >= 0.0)) {
        Engine::Log::Warning("ads cool-down of {} s is not a length of time; using 0 s", timeToDelay);
        _timeToDelay = 0.0f;
        _delayMilliseconds = 0;
    } else if (milliseconds > kLongestDelayMilliseconds) {
        Engine::Log::Warning("ads cool-down of {} s is longer than 2147483647 ms; using 2147483647 ms", timeToDelay);
        _delayMilliseconds = std::numeric_limits<std::int32_t>::max();
        _timeToDelay = static_cast<float>(_delayMilliseconds / 1000.0);
    } else {
        // The fraction is dropped: 0.0015 s becomes 1 ms.
        _delayMilliseconds = static_cast<std::int32_t>(std::trunc(milliseconds));
    }
}

// The end moment itself already counts as run out.
bool AdsTimer::IsTimerEnd() const { return !_delayTask || _clock.Now() >= *_delayTask; }

void AdsTimer::StartTimer() { _delayTask = _clock.Now() + std::chrono::milliseconds(_delayMilliseconds); }

}  // namespace Ads
