#pragma once
// Configuration of enumeration fields by name or by number:
//     "alignment": "MiddleCenter"   or   "alignment": 4
//
//   inline constexpr Engine::EnumTexts<Axis, 2> kAxisNames{{
//       {Axis::Horizontal, "Horizontal"}, {Axis::Vertical, "Vertical"}}};
//   template <> struct Engine::FieldTraits<Axis> : Engine::NamedEnumFieldTraits<Axis, kAxisNames> {};

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/EnumText.h"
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
            if (const auto item = ValueOf(Names, value.get_ref<const std::string&>())) {
                target = *item;
                return;
            }
        }
        std::string expected = "one of";
        for (const auto& entry : Names) expected += " \"" + std::string(entry.text) + "\"";
        context.Fail(expected + " or its number");
    }
};

}  // namespace Engine
