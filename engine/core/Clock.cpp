/*
 * Measures time from the clock's construction, so readings start near zero and never go back.
 */
#include "engine/core/Clock.h"

namespace Engine {

SteadyClock::SteadyClock() : _start(std::chrono::steady_clock::now()) {}

TimePoint SteadyClock::Now() const {
    return std::chrono::duration_cast<TimePoint>(std::chrono::steady_clock::now() - _start);
}

}  // namespace Engine
