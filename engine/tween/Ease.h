#pragma once
// Named easings: each maps the normalized time of a tween (0..1) to its
// normalized progress (0 at the start, 1 at the end; OutBack overshoots).
//
//   float p = Engine::EvaluateEase(Engine::Ease::OutQuad, 0.5f);   // 0.75
//   Engine::Ease e = Engine::EaseFromName("InOutCubic");            // nullopt when unknown
//
// Configuration names them by the enumerator's text ("Linear", "OutBack", ...).

#include <optional>
#include <string_view>

namespace Engine {

enum class Ease {
    Linear = 0,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

float EvaluateEase(Ease ease, float t);
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace Engine
