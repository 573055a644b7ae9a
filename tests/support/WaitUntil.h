#pragma once
// Waits for what other threads or processes bring about: polls `condition` in real
// time until it holds or `limit` has passed, and returns whether it holds. The limit
// only stops a test that would hang; a test asserts on the result.
//
//   ASSERT_TRUE(Testing::WaitUntil([&] { return request.IsDone(); }));
//   ASSERT_TRUE(Testing::WaitUntil(host, [&] { return loader.IsDone(); }));   // a frame each poll
//
// The form with a host runs one frame (one frame step of engine time) between polls,
// for work that a worker starts and the main loop finishes.

#include <chrono>
#include <functional>

namespace Testing {

class TestHost;

struct WaitLimit {
    std::chrono::milliseconds limit = std::chrono::seconds(20);
    // Between polls, so that the threads being waited for run on a small machine.
    std::chrono::microseconds pause = std::chrono::milliseconds(1);
};

bool WaitUntil(const std::function<bool()>& condition, WaitLimit limit = {});
bool WaitUntil(TestHost& host, const std::function<bool()>& condition, WaitLimit limit = {});

}  // namespace Testing
