/*
 * Drops entries below the minimum level, stamps the rest with the stored program time and writes
 * them to standard error.
 */
#include "engine/automation/TimedConsoleLogSink.h"

#include <fmt/format.h>

#include <cstdio>

namespace Engine {

std::string TimedConsoleLogSink::Format(double seconds, const LogEntry& entry) {
    return fmt::format("[{:9.3f}] {}: {}", seconds, ToString(entry.level), entry.text);
}

void TimedConsoleLogSink::Write(const LogEntry& entry) {
    if (entry.level < _minimum) return;
    const double seconds = ToSeconds(Duration(_now.load(std::memory_order_relaxed)));
    const std::string line = Format(seconds, entry) + "\n";
    // The line is built beforehand, so the lock covers only write and flush.
    std::lock_guard lock(_mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace Engine
