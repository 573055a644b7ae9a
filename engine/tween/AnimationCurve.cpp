/*
 * Evaluates a curve from cubic Hermite keys, from a named easing, or, with neither, from the
 * clamped time itself. Keys take precedence, and both ways of changing them drop the named easing,
 * so the two sources never coexist. Evaluate's binary search needs keys sorted by time, which
 * SetKeys and AddKey maintain; keys loaded from JSON pass through the same constructor and sort.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::FromEase(Ease ease) {
    AnimationCurve curve;
    curve._ease = ease;
    return curve;
}

// Both inner tangents equal the slope, which makes the Hermite segment straight: from (0, 0) to
// (2, 10) the slope is 5, and time 1 gives 1.25 + 5 - 1.25 = 5. A zero span gets slope 0 instead
// of a division by zero.
AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    const float slope = span != 0 ? (valueEnd - valueStart) / span : 0;
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // The sort is stable because the order of keys with equal times matters: the earlier one ends
    // the segment before, the later one starts the segment after, and the value jumps between
    // them.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    _keys = std::move(keys);
    _ease.reset();
}

void AnimationCurve::AddKey(Keyframe key) {
    // upper_bound puts the new key after those of equal time, as if it had been last in the list
    // given to SetKeys.
    auto at =
        std::upper_bound(_keys.begin(), _keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    _keys.insert(at, key);
    _ease.reset();
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        if (_ease) return EvaluateEase(*_ease, time);
        return std::clamp(time, 0.0f, 1.0f);
    }
    if (_keys.size() == 1 || time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The segment whose end is the first key after `time`.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The returns above leave a time strictly between the first and last key, so `next` is neither
    // begin() nor end() and both dereferences are valid.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    const float t = (time - k0.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Cubic Hermite: tangents are slopes in value per unit of time, so they scale
    // with the segment's length.
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float AnimationCurve::EvaluateNormalized(float t) const {
    // Without keys there is no last time to scale by, and an easing already takes 0..1. With keys
    // ending at 2, t = 0.25 evaluates time 0.5.
    if (_keys.empty()) return Evaluate(t);
    return Evaluate(t * _keys.back().time);
}

void FieldTraits<AnimationCurve>::Load(const nlohmann::json& value, AnimationCurve& target, LoadContext& context) {
    const char* expected =
        "a named easing (\"Linear\", \"OutQuad\", ...) or an array of keys "
        "{\"time\", \"value\", \"inTangent\", \"outTangent\"} or [time, value, inTangent, outTangent]";
    if (value.is_string()) {
        const auto ease = EaseFromString(value.get<std::string>());
        if (!ease) context.Fail(expected);
        target = AnimationCurve::FromEase(*ease);
        return;
    }
    if (!value.is_array()) context.Fail(expected);
    std::vector<Keyframe> keys;
    keys.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        LoadContext::PathScope scope(context, std::to_string(i));
        const auto& k = value[i];
        Keyframe key;
        if (k.is_array()) {
            if (k.size() < 2 || k.size() > 4) context.Fail("[time, value, inTangent, outTangent]");
            for (const auto& n : k)
                if (!n.is_number()) context.Fail("[time, value, inTangent, outTangent] of numbers");
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            // Tangents left out stay 0 from Keyframe's defaults, so [1, 5] is a key with flat
            // tangents.
            if (k.size() > 2) key.inTangent = k[2].get<float>();
            if (k.size() > 3) key.outTangent = k[3].get<float>();
        } else if (k.is_object()) {
            auto number = [&](const char* name, float& out, bool required) {
                auto it = k.find(name);
                if (it == k.end()) {
                    if (required) context.Fail(std::string("a key with \"") + name + "\"");
                    return;
                }
                if (!it->is_number()) {
                    LoadContext::PathScope field(context, name);
                    context.Fail("a number");
                }
                out = it->get<float>();
            };
            number("time", key.time, true);
            number("value", key.value, true);
            number("inTangent", key.inTangent, false);
            number("outTangent", key.outTangent, false);
        } else {
            context.Fail("a key {\"time\", \"value\", \"inTangent\", \"outTangent\"} or [time, value, in, out]");
        }
        keys.push_back(key);
    }
    // An empty array is refused because a curve without keys or easing would evaluate as linear.
    if (keys.empty()) context.Fail(expected);
    target = AnimationCurve(std::move(keys));
}

}  // namespace Engine
