#pragma once
// A tween of one value (float, Vector2, Vector3, Color) read and written through
// a getter and a setter. The start value is read when the tween first plays, so
// a tween made now and played later starts from wherever the value is then.
// Made through Engine::Tweens (Tweens.h).

#include <cmath>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

namespace detail {
inline float TweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Color TweenLerp(Color a, Color b, float t) {
    return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t), TweenLerp(a.a, b.a, t)};
}
inline float TweenSnap(float v) { return std::round(v); }
inline Vector2 TweenSnap(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }
inline Vector3 TweenSnap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
inline Color TweenSnap(Color v) { return v; }
}  // namespace detail

template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Tweener(Getter getter, Setter setter, T endValue, float duration)
        : _getter(std::move(getter)),
          _setter(std::move(setter)),
          _end(endValue),
          _duration(duration < 0 ? 0 : duration) {}

    // Starts from this value instead of reading the getter.
    Tweener& From(T startValue) {
        _start = startValue;
        _hasFixedStart = true;
        return *this;
    }
    // Rounds every value to whole units (off by default).
    Tweener& SetSnapping(bool snapping) {
        _snapping = snapping;
        return *this;
    }

    T startValue() const { return _start; }
    T endValue() const { return _end; }

protected:
    float DurationValue() const override { return _duration; }
    void Startup() override {
        if (!_hasFixedStart && _getter) _start = _getter();
    }
    void ApplyAt(float time) override {
        if (TargetGone() || !_setter) return;
        T value = detail::TweenLerp(_start, _end, EasedProgress(time));
        if (_snapping) value = detail::TweenSnap(value);
        _setter(value);
    }

private:
    Getter _getter;
    Setter _setter;
    T _start{};
    T _end{};
    float _duration;
    bool _hasFixedStart = false;
    bool _snapping = false;
};

}  // namespace Engine
