/*
 * Advances the static frame clock: BeginFrame clamps the delta, then scales it, so at scale 0.5 a
 * one-second stall adds 1/6 to _time.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

void Time::BeginFrame(float unscaledDelta) {
    _unscaledDeltaTime = std::clamp(unscaledDelta, 0.0f, kMaximumDeltaTime);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _time += _deltaTime;
    _unscaledTime += _unscaledDeltaTime;
    ++_frameCount;
}

void Time::Reset() {
    _deltaTime = 0;
    _unscaledDeltaTime = 0;
    _timeScale = 1;
    _frameCount = 0;
    _time = 0;
    _unscaledTime = 0;
}

}  // namespace Engine
