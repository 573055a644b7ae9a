/*
 * Maps a tween's progress to an eased value with closed formulas, and converts easings to and from
 * their names. EvaluateEase handles both ends before choosing a formula, so the formulas only deal
 * with progress inside 0..1. Both name conversions read one table, so an added easing needs a row
 * there as well as a case in the switch.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/EnumText.h"

namespace Engine {
namespace {

// Scales the backward pull of the Back easings; at 0, InBack would be plain t cubed.
constexpr float kBackOvershoot = 1.70158f;

constexpr EnumTexts<Ease, 19> kEaseTexts{{
    {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},   {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},   {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InExpo, "InExpo"},   {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},   {Ease::InBack, "InBack"},   {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
}};

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Pins the ends exactly, which the Expo formulas alone would miss: InExpo at 0 would give
    // 2^-10, about 0.001. Input outside the range is clamped too.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The InOut easings run the In shape at double speed and half height, then its mirror
            // image: 0.25 gives 0.125 and 0.75 gives 0.875, meeting at 0.5.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack:
            // The result leaves 0..1 on the way: t = 0.5 gives about -0.088, and OutBack gives
            // 1.088 there. Callers must accept such values.
            return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBackOvershoot * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
    }
    // Reached only by a value that matches no case, which then behaves as Linear.
    return t;
}

std::optional<Ease> EaseFromString(std::string_view text) { return ValueOf(kEaseTexts, text); }

const char* ToString(Ease ease) { return TextOf(kEaseTexts, ease, ""); }

}  // namespace Engine
