#pragma once
// Where a text sits in its rectangle: vertical position first, then horizontal.

#include <array>
#include <string_view>
#include <utility>

#include "engine/ui/NamedEnumField.h"

namespace Engine {

// The order carries meaning: each value is row times three plus column, which both fraction
// functions take apart again, so reordering or inserting an entry breaks them.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

inline constexpr EnumTexts<TextAnchor, 9> kTextAnchorNames{{
    {TextAnchor::UpperLeft, "UpperLeft"},
    {TextAnchor::UpperCenter, "UpperCenter"},
    {TextAnchor::UpperRight, "UpperRight"},
    {TextAnchor::MiddleLeft, "MiddleLeft"},
    {TextAnchor::MiddleCenter, "MiddleCenter"},
    {TextAnchor::MiddleRight, "MiddleRight"},
    {TextAnchor::LowerLeft, "LowerLeft"},
    {TextAnchor::LowerCenter, "LowerCenter"},
    {TextAnchor::LowerRight, "LowerRight"},
}};

// 0 left, 0.5 centre, 1 right; 0 bottom, 0.5 middle, 1 top.
inline float HorizontalFraction(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// The anchors go by rows of three, so the row is the whole quotient.
inline float VerticalFraction(TextAnchor a) {
    return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f;  // NOLINT(bugprone-integer-division)
}

template <>
struct FieldTraits<TextAnchor> : NamedEnumFieldTraits<TextAnchor, kTextAnchorNames> {};

}  // namespace Engine
