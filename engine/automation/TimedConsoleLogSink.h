#pragma once
// The headless program's log on standard error: each line carries the program's
// own time since start (its manual clock, which is also the unscaled time), so
// that what depends on time, such as back-offs between ad requests, can be read
// in a log:
//
//   [   12.345] warning: Admob inter ad LoadAdError message is Network error
//
// The program sets the time after each step of its clock; any thread may write.

#include <atomic>
#include <mutex>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace Engine {

class TimedConsoleLogSink final : public LogSink {
public:
    explicit TimedConsoleLogSink(LogLevel minimum) : _minimum(minimum) {}

    void Write(const LogEntry& entry) override;
    void SetTime(TimePoint now) { _now.store(now.count(), std::memory_order_relaxed); }

    // One line as written, without its line end.
    static std::string Format(double seconds, const LogEntry& entry);

private:
    LogLevel _minimum;
    std::atomic<long long> _now{0};
    std::mutex _mutex;
};

}  // namespace Engine
