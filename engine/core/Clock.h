#pragma once
// The one clock every delay reads: real steady time in the application, a manual
// clock in tests, so that a seven-second wait costs a test nothing.
//
//   ManualClock clock;
//   clock.Advance(std::chrono::seconds(7));

#include <atomic>
#include <chrono>

namespace Engine {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::nanoseconds;  // since the clock's own epoch

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock();
    TimePoint Now() const override;

private:
    std::chrono::steady_clock::time_point _start;
};

class ManualClock final : public Clock {
public:
    TimePoint Now() const override { return TimePoint(_now.load(std::memory_order_acquire)); }
    void Advance(Duration by) { _now.fetch_add(by.count(), std::memory_order_acq_rel); }
    void AdvanceSeconds(double seconds) {
        Advance(std::chrono::round<Duration>(std::chrono::duration<double>(seconds)));
    }

private:
    std::atomic<long long> _now{0};
};

inline double ToSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace Engine
