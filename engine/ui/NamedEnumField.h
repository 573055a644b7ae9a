#pragma once
// Configuration of enumeration fields by name or by number:
//     "alignment": "MiddleCenter"   or   "alignment": 4
//
//   inline constexpr std::array<std::pair<std::string_view, Axis>, 2> kAxisNames{{
//       {"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}}};
//   template <> struct Engine::FieldTraits<Axis> : Engine::NamedEnumFieldTraits<Axis, kAxisNames> {};

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/TypeBuilder.h"

namespace Engine {

template <class E, const auto& Names>
struct NamedEnumFieldTraits {
    static void Copy(const E& source, E& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, E& target, LoadContext& context) {
        if (value.is_number_integer()) {
            target = static_cast<E>(value.get<long long>());
            return;
        }
        if (value.is_string()) {
            const std::string name = value.get<std::string>();
            for (const auto& [text, item] : Names) {
                if (text == name) {
                    target = item;
                    return;
                }
            }
        }
        std::string expected = "one of";
        for (const auto& [text, item] : Names) expected += " \"" + std::string(text) + "\"";
        context.Fail(expected + " or its number");
    }
    static std::string_view NameOf(E value) {
        for (const auto& [text, item] : Names)
            if (item == value) return text;
        return {};
    }
};

}  // namespace Engine
