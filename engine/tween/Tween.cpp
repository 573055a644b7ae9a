#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Guarded.h"

namespace Engine {
namespace {

void RunAll(const std::vector<std::function<void()>>& callbacks, const char* what) {
    // A copy: a callback may add callbacks to the tween it belongs to, which changes
    // `callbacks` under the loop.
    const auto copy = callbacks;  // NOLINT(performance-unnecessary-copy-initialization): see above
    for (const auto& callback : copy) {
        if (callback) Guarded(what, callback);
    }
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    _curve.reset();
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    _curve = std::move(curve);
    _ease.reset();
    return *this;
}

Tween& Tween::SetTarget(Ref<Object> target) {
    _target = std::move(target);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    _unscaled = unscaledTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    _onComplete.push_back(std::move(callback));
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    _onKill.push_back(std::move(callback));
    return *this;
}

float Tween::EasedProgress(float time) const {
    const float duration = DurationValue();
    if (duration <= 0) return 1;
    const float t = std::clamp(time / duration, 0.0f, 1.0f);
    if (_curve) return _curve->EvaluateNormalized(t);
    if (_ease) return EvaluateEase(*_ease, t);
    return t;
}

bool Tween::GoTo(float time) {
    if (!_started) {
        _started = true;
        Startup();
    }
    const float duration = DurationValue();
    const float local = std::clamp(time, 0.0f, duration);
    _elapsed = local;
    ApplyAt(local);
    if (time >= duration && !_completed) {
        _completed = true;
        RunAll(_onComplete, "tween OnComplete");
    }
    return !_completed;
}

void Tween::Advance(float seconds) {
    if (_killed || _paused) return;
    if (TargetGone()) {
        // The callbacks would reach what has gone; drop the tween quietly.
        _killed = true;
        return;
    }
    // Hold a reference: a callback may drop the last handle to this tween.
    auto self = shared_from_this();
    if (!GoTo(_elapsed + std::max(seconds, 0.0f)) && !_killed) Kill(false);
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    std::shared_ptr<Tween> self;
    try {
        self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        // A tween on the stack in a test; nothing else can drop it mid-call.
    }
    if (complete && !_completed && !TargetGone()) GoTo(DurationValue());
    if (_killed) return;  // OnComplete may have killed it already
    _killed = true;
    KillChildren();
    RunKillCallbacks();
}

void Tween::RunKillCallbacks() { RunAll(_onKill, "tween OnKill"); }

}  // namespace Engine
