#pragma once
// The texts of an enumeration, kept in one constant table beside it. Each enumeration
// that is written as text has such a table and a ToString in its own namespace, found
// by argument-dependent lookup; one that is also read from text has a FromString
// returning nullopt for an unknown text:
//
//   enum class Axis { Horizontal, Vertical };
//   inline constexpr Engine::EnumTexts<Axis, 2> kAxisTexts{{{Axis::Horizontal, "Horizontal"},
//                                                          {Axis::Vertical, "Vertical"}}};
//   constexpr const char* ToString(Axis axis) { return Engine::TextOf(kAxisTexts, axis, "?"); }
//   constexpr std::optional<Axis> AxisFromString(std::string_view text) {
//       return Engine::ValueOf(kAxisTexts, text);
//   }
//
// A value missing from the table (a number cast into the enumeration) gets the
// fallback text the caller names.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Engine {

template <class E>
struct EnumText {
    E value;
    const char* text;
};

template <class E, std::size_t N>
using EnumTexts = std::array<EnumText<E>, N>;

template <class E, std::size_t N>
constexpr const char* TextOf(const EnumTexts<E, N>& texts, E value, const char* fallback) {
    for (const auto& entry : texts)
        if (entry.value == value) return entry.text;
    return fallback;
}

template <class E, std::size_t N>
constexpr std::optional<E> ValueOf(const EnumTexts<E, N>& texts, std::string_view text) {
    for (const auto& entry : texts)
        if (text == entry.text) return entry.value;
    return std::nullopt;
}

}  // namespace Engine
