#pragma once
// Frame time of the running main loop.
//   Time::deltaTime()          seconds of the last frame, scaled by timeScale
//   Time::unscaledDeltaTime()  the same, unscaled
//   Time::SetTimeScale(0)      freezes tweens (a full-screen ad does this); Update still runs
//   Time::frameCount()         frames begun since the loop started

namespace Engine {

class Time {
public:
    static float deltaTime() { return _deltaTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static float timeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    static long long frameCount() { return _frameCount; }
    static double time() { return _time; }
    static double unscaledTime() { return _unscaledTime; }

    // The main loop's side.
    static void BeginFrame(float unscaledDelta);
    static void Reset();

    // A frame longer than this counts as this long, so a stall does not make
    // everything jump.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

private:
    static inline float _deltaTime = 0;
    static inline float _unscaledDeltaTime = 0;
    static inline float _timeScale = 1;
    static inline long long _frameCount = 0;
    static inline double _time = 0;
    static inline double _unscaledTime = 0;
};

}  // namespace Engine
