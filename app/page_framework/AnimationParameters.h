#pragma once
// The configuration assets of the page animators: where a slide starts and ends,
// how a fade runs, how long, and with which easing curves. Scene files give them
// as the path of a JSON asset ("animations/slide_from_right.json") or inline.
//
//   {"showAnimationParameters": {"animationStartPosition": [1080, 0], "duration": 0.3,
//     "animationXPositionCurve": "OutCubic", "animationYPositionCurve": "Linear",
//     "animationEndPosition": [0, 0]},
//    "hideAnimationParameters": {...}}

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/AnimationCurve.h"

namespace UI {

struct PositionAnimationParameters {
    Engine::Vector2 animationStartPosition;
    float duration = 0.3f;
    Engine::AnimationCurve animationXPositionCurve;
    Engine::AnimationCurve animationYPositionCurve;
    Engine::Vector2 animationEndPosition;

    Engine::Vector2 AnimationStartPosition() const { return animationStartPosition; }
    float Duration() const { return duration; }
    const Engine::AnimationCurve& AnimationXPositionCurve() const { return animationXPositionCurve; }
    const Engine::AnimationCurve& AnimationYPositionCurve() const { return animationYPositionCurve; }
    Engine::Vector2 AnimationEndPosition() const { return animationEndPosition; }
};

struct AnchoredPositionAnimationParameters {
    PositionAnimationParameters showAnimationParameters;
    PositionAnimationParameters hideAnimationParameters;

    const PositionAnimationParameters& ShowAnimationParameters() const { return showAnimationParameters; }
    const PositionAnimationParameters& HideAnimationParameters() const { return hideAnimationParameters; }
};

struct AlphaAnimationParameters {
    float animationStartAlpha = 0;
    float duration = 0.2f;
    Engine::AnimationCurve animationAlphaCurve;
    float animationEndAlpha = 1;

    float AnimationStartAlpha() const { return animationStartAlpha; }
    float Duration() const { return duration; }
    const Engine::AnimationCurve& AnimationAlphaCurve() const { return animationAlphaCurve; }
    float AnimationEndAlpha() const { return animationEndAlpha; }
};

struct CanvasGroupAnimationParametes {
    AlphaAnimationParameters showAnimationParameters;
    AlphaAnimationParameters hideAnimationParameters;

    const AlphaAnimationParameters& ShowAnimationParameters() const { return showAnimationParameters; }
    const AlphaAnimationParameters& HideAnimationParameters() const { return hideAnimationParameters; }
};

}  // namespace UI

namespace Engine {

// Reads the fields of a record by name; every field is optional and keeps its default.
template <>
struct FieldTraits<UI::PositionAnimationParameters> {
    static void Copy(const UI::PositionAnimationParameters& s, UI::PositionAnimationParameters& d, const CloneMap&) {
        d = s;
    }
    static void Load(const nlohmann::json& value, UI::PositionAnimationParameters& target, LoadContext& context);
};

template <>
struct FieldTraits<UI::AlphaAnimationParameters> {
    static void Copy(const UI::AlphaAnimationParameters& s, UI::AlphaAnimationParameters& d, const CloneMap&) { d = s; }
    static void Load(const nlohmann::json& value, UI::AlphaAnimationParameters& target, LoadContext& context);
};

// The two assets: shared (every page of a template points at the same asset), read
// from an asset file when given as a path.
template <>
struct FieldTraits<std::shared_ptr<const UI::AnchoredPositionAnimationParameters>> {
    using Ptr = std::shared_ptr<const UI::AnchoredPositionAnimationParameters>;
    static void Copy(const Ptr& s, Ptr& d, const CloneMap&) { d = s; }
    static void Load(const nlohmann::json& value, Ptr& target, LoadContext& context);
};

template <>
struct FieldTraits<std::shared_ptr<const UI::CanvasGroupAnimationParametes>> {
    using Ptr = std::shared_ptr<const UI::CanvasGroupAnimationParametes>;
    static void Copy(const Ptr& s, Ptr& d, const CloneMap&) { d = s; }
    static void Load(const nlohmann::json& value, Ptr& target, LoadContext& context);
};

}  // namespace Engine
