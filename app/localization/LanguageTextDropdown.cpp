/*
 * Fills a drop-down with the names of the selectable languages, each written in that language.
 * Awake does this once, and the base class handles selection from Start on.
 */
#include "app/localization/LanguageTextDropdown.h"

#include <map>

#include "app/localization/NowLanguage.h"
#include "engine/core/TypeBuilder.h"

namespace Language {

using Localization::LanguageCode;

ENGINE_DEFINE_COMPONENT(LanguageTextDropdown)

void LanguageTextDropdown::Describe(Engine::TypeBuilder<LanguageTextDropdown>&) {}

std::string LanguageTextDropdown::LanguageName(LanguageCode code) {
    // Built on the first call and shared by all pickers. A language made selectable needs its name
    // here as well.
    static const std::map<LanguageCode, std::string> names{
        {LanguageCode::English, "English"},      {LanguageCode::Russian, "Русский"},
        {LanguageCode::Portuguese, "Português"}, {LanguageCode::Indonesian, "Bahasa Indonesia"},
        {LanguageCode::French, "Français"},      {LanguageCode::German, "Deutsch"},
        {LanguageCode::Polish, "Polska"},        {LanguageCode::Spanish, "Español"},
        {LanguageCode::Italian, "Italiano"},
    };
    const auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

void LanguageTextDropdown::Awake() {
    _dropdown = GetComponent<Engine::Dropdown>();
    Engine::Dropdown* dropdown = _dropdown.Get();
    if (!dropdown) return;
    std::vector<std::string> names;
    // A language without a name still gets an empty entry; skipping it would shift the later
    // options, and choosing one would set the wrong language.
    for (LanguageCode code : NowLanguage::Instance().PossibleLanguages()) names.push_back(LanguageName(code));
    dropdown->AddOptions(names);
}

}  // namespace Language
