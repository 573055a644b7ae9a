#pragma once
// A tween moves a value over time; the TweenManager advances every live tween
// once a frame by the scaled frame time (time scale 0 freezes them). A tween
// plays by itself from the next tween update after it was made, unless it is put
// into a Sequence, which then plays it.
//
//   auto t = Engine::Tweens::To<float>([&] { return bar.value(); },
//                                      [&](float v) { bar.SetValue(v); }, 1.0f, 0.5f);
//   t->SetEase(Engine::Ease::OutQuad).SetTarget(&bar).OnKill([] { ... });
//   t->Kill();                  // stops where it is; OnKill runs
//   t->Kill(true);              // jumps to the end first; OnComplete, then OnKill run
//
// Lifetime: tweens are shared (std::shared_ptr); the manager keeps a playing tween
// alive, so a caller may drop its handle. Completion kills a tween, so OnKill runs
// both when it ends and when it is cut short. A tween bound to a target with
// SetTarget is killed at the first update after the target has been destroyed,
// without running its callbacks (they would touch what is gone), and never calls
// its setter on a dead target. Bind every tween whose setter reaches a scene
// object to that object.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Sequence;
class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetEase(AnimationCurve curve);
    // Binds the tween to an object or component: see the note above.
    Tween& SetTarget(Ref<Object> target);
    // Advances by the unscaled frame time, so the tween runs while time is frozen.
    Tween& SetUpdate(bool unscaledTime);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Stops the tween. With complete, it first jumps to its end and runs OnComplete.
    // OnKill runs either way; killing a dead tween does nothing.
    void Kill(bool complete = false);
    void Pause() { _paused = true; }
    void Play() { _paused = false; }

    // Alive: not killed yet. Playing: alive and not paused (a new tween plays at
    // once, before its first update).
    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && !_paused; }
    bool IsComplete() const { return _completed; }
    bool IsNested() const { return _owner != nullptr; }

    float Duration() const { return DurationValue(); }
    float elapsed() const { return _elapsed; }
    const Ref<Object>& target() const { return _target; }

    // Advances by seconds (the manager's call; tests may drive a tween directly).
    void Advance(float seconds);

protected:
    Tween() = default;

    virtual float DurationValue() const = 0;
    // Reads start values; runs once, when the tween first plays.
    virtual void Startup() {}
    // Sets the values of a local time in 0..Duration().
    virtual void ApplyAt(float time) = 0;
    // Kills nested tweens (a sequence); runs before this tween's own OnKill.
    virtual void KillChildren() {}

    // The eased progress 0..1 (it may overshoot) at a local time.
    float EasedProgress(float time) const;
    bool TargetGone() const { return _target.IsSet() && !_target; }

private:
    friend class Sequence;
    friend class TweenManager;

    // Moves to a local time, starting the tween first if needed; runs OnComplete
    // when the end is reached. Returns false once the tween has finished.
    bool GoTo(float time);
    void RunKillCallbacks();

    std::optional<Ease> _ease;
    std::optional<AnimationCurve> _curve;
    Ref<Object> _target;
    std::vector<std::function<void()>> _onComplete;
    std::vector<std::function<void()>> _onKill;
    float _elapsed = 0;
    bool _started = false;
    bool _completed = false;
    bool _killed = false;
    bool _paused = false;
    bool _unscaled = false;
    Sequence* _owner = nullptr;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace Engine
