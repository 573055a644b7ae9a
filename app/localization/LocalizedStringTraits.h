#pragma once
// How configuration writes localized texts and pictures:
//   {"Language": 30, "Item": "Замок"}            a LocalizedString
//   {"Language": 10, "Item": "pictures/en.png"}  a LocalizedSprite
// A language number outside LanguageCode is refused where it stands.

#include <nlohmann/json.hpp>

#include "app/localization/LocalizedSprite.h"
#include "app/localization/LocalizedString.h"
#include "engine/core/TypeBuilder.h"

namespace Localization {

// Reads the "Language" member of a localized entry, refusing unknown numbers.
LanguageCode LoadLanguageMember(const nlohmann::json& value, Engine::LoadContext& context);

}  // namespace Localization

namespace Engine {

template <>
struct FieldTraits<Localization::LanguageCode> {
    static void Copy(const Localization::LanguageCode& s, Localization::LanguageCode& d, const CloneMap&) { d = s; }
    static void Load(const nlohmann::json& value, Localization::LanguageCode& target, LoadContext& context);
};

template <>
struct FieldTraits<Localization::LocalizedString> {
    static void Copy(const Localization::LocalizedString& s, Localization::LocalizedString& d, const CloneMap&) {
        d = s;
    }
    static void Load(const nlohmann::json& value, Localization::LocalizedString& target, LoadContext& context);
};

template <>
struct FieldTraits<Localization::LocalizedSprite> {
    static void Copy(const Localization::LocalizedSprite& s, Localization::LocalizedSprite& d, const CloneMap&) {
        d = s;
    }
    static void Load(const nlohmann::json& value, Localization::LocalizedSprite& target, LoadContext& context);
};

}  // namespace Engine
