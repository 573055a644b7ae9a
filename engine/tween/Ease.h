#pragma once
// Named easings: each maps the normalized time of a tween (0..1) to its
// normalized progress (0 at the start, 1 at the end; OutBack overshoots).
//
//   float p = Engine::EvaluateEase(Engine::Ease::OutQuad, 0.5f);   // 0.75
//   Engine::Ease e = Engine::EaseFromString("InOutCubic");          // nullopt when unknown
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
// The enumerator's text ("OutQuad"), and back; nullopt for an unknown text.
const char* ToString(Ease ease);
std::optional<Ease> EaseFromString(std::string_view text);

}  // namespace Engine
