#pragma once
// The back-off between failed load requests of one ad unit: 2 raised to the
// number of waits since the last success, capped at MaxRetryAttempt, in seconds.
// With the cap 3 the waits are 2 s, 4 s, 8 s, 8 s, ... without end.
//
//   co_await _retryDelayer.Wait();    // on the host clock
//   _retryDelayer.Reset();            // after a load succeeds: the next wait is 2 s again

#include <cstdint>

#include "engine/core/Task.h"

namespace Admob {

class RequestRetryDelayer {
public:
    // The cap every unit of network A gives its delayer.
    static constexpr std::int32_t kUnitMaxRetryAttempt = 3;

    explicit RequestRetryDelayer(std::int32_t maxRetryAttempt) : MaxRetryAttempt(maxRetryAttempt) {}

    std::int32_t MaxRetryAttempt;

    // Counts one more wait and returns the delay to await.
    Engine::DelayAwaiter Wait();
    void Reset() { _retryAttempt = 0; }

    // The milliseconds that the next Wait() will wait.
    long long NextWaitMilliseconds() const;
    std::int32_t RetryAttempt() const { return _retryAttempt; }

private:
    std::int32_t _retryAttempt = 0;
};

}  // namespace Admob
