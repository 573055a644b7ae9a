#pragma once
// An easing curve: keyframes (time, value, in and out tangents) joined by cubic
// Hermite segments, as animation curves of common engines evaluate them, or a
// named easing when the curve has no keys.
//
//   AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}});   // fast start, gentle end
//   float v = curve.Evaluate(0.25f);
//   AnimationCurve outQuad = AnimationCurve::FromEase(Ease::OutQuad);
//
// Outside the first and last key the curve holds the value of that key. A tween
// eased by a curve maps its normalized time onto 0..(time of the last key), so a
// curve authored over 0..2 still spans the whole tween.
//
// In configuration (FieldTraits below): a named easing "OutQuad", or an array of
// keys, each {"time", "value", "inTangent", "outTangent"} or [time, value, in, out].

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/TypeBuilder.h"
#include "engine/tween/Ease.h"

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve FromEase(Ease ease);
    static AnimationCurve Linear(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);
    static AnimationCurve EaseInOut(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);

    // Keys are kept sorted by time.
    const std::vector<Keyframe>& keys() const { return _keys; }
    void SetKeys(std::vector<Keyframe> keys);
    void AddKey(Keyframe key);
    int length() const { return static_cast<int>(_keys.size()); }
    std::optional<Ease> ease() const { return _ease; }

    // The curve's value at a time. A curve with neither keys nor an easing is linear
    // over 0..1 (the value is the time, clamped), so an unset curve still moves a tween.
    float Evaluate(float time) const;
    // The value at a normalized time 0..1 of a tween: keys are spread over 0..last key.
    float EvaluateNormalized(float t) const;

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
    std::optional<Ease> _ease;
};

template <>
struct FieldTraits<AnimationCurve> {
    static void Copy(const AnimationCurve& source, AnimationCurve& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, AnimationCurve& target, LoadContext& context);
};

}  // namespace Engine
