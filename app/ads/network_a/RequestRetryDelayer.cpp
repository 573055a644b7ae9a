#include "app/ads/network_a/RequestRetryDelayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Admob {
namespace {

long long WaitMilliseconds(std::int32_t attempt, std::int32_t cap) {
    const double seconds = std::pow(2.0, static_cast<double>(std::min(cap, attempt)));
    return static_cast<long long>(seconds * 1000.0);
}

}  // namespace

Engine::DelayAwaiter RequestRetryDelayer::Wait() {
    // Past the cap every wait is the same; the count stops short of overflowing.
    if (_retryAttempt < std::numeric_limits<std::int32_t>::max()) ++_retryAttempt;
    return Engine::Delay(WaitMilliseconds(_retryAttempt, MaxRetryAttempt));
}

long long RequestRetryDelayer::NextWaitMilliseconds() const {
    const std::int32_t next =
        _retryAttempt < std::numeric_limits<std::int32_t>::max() ? _retryAttempt + 1 : _retryAttempt;
    return WaitMilliseconds(next, MaxRetryAttempt);
}

}  // namespace Admob
