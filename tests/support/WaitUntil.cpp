/*
 * Both forms share one polling loop on the calling thread and differ only in whether a frame runs
 * before each pause.
 */
#include "support/WaitUntil.h"

#include <thread>

#include "support/TestHost.h"

namespace Testing {
namespace {

bool Poll(const std::function<bool()>& condition, WaitLimit limit, const std::function<void()>& between) {
    const auto deadline = std::chrono::steady_clock::now() + limit.limit;
    while (!condition()) {
        // Checks once more at the deadline, so a condition that has just come true is not reported
        // as a timeout.
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        if (between) between();
        std::this_thread::sleep_for(limit.pause);
    }
    return true;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, WaitLimit limit) { return Poll(condition, limit, nullptr); }

bool WaitUntil(TestHost& host, const std::function<bool()>& condition, WaitLimit limit) {
    return Poll(condition, limit, [&host] { host.RunFrames(1); });
}

}  // namespace Testing
