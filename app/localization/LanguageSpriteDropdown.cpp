/*
 * Fills a drop-down with one picture per selectable language. Awake first gathers the configured
 * pictures by language, then adds options in the order of PossibleLanguages, since the base class
 * treats an option's index as a position in that list.
 */
#include "app/localization/LanguageSpriteDropdown.h"

#include "app/localization/LocalizedStringTraits.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace Language {

using Localization::LanguageCode;

ENGINE_DEFINE_COMPONENT(LanguageSpriteDropdown)

void LanguageSpriteDropdown::Describe(Engine::TypeBuilder<LanguageSpriteDropdown>& type) {
    type.Field("dropdownSprites", &LanguageSpriteDropdown::dropdownSprites);
}

void LanguageSpriteDropdown::Awake() {
    _dropdown = GetComponent<Engine::Dropdown>();
    Engine::Dropdown* dropdown = _dropdown.Get();
    // Without a drop-down the pictures are not checked either, so a faulty list raises no
    // exception here.
    if (!dropdown) return;
    std::map<LanguageCode, Engine::SpritePtr> sprites;
    for (const auto& entry : dropdownSprites) {
        // Duplicates are found before the first option is added, so a list refused for this reason
        // leaves the drop-down untouched.
        if (!sprites.emplace(entry.Language, entry.Item).second) {
            throw Engine::ArgumentException("the flags of \"" + gameObject().Path() + "\" name language " +
                                            std::to_string(static_cast<int>(entry.Language)) + " twice");
        }
    }
    // One option at a time, so that the languages before a missing one keep theirs.
    for (LanguageCode code : NowLanguage::Instance().PossibleLanguages()) {
        // Only selectable languages are looked up; a picture for any other language is ignored.
        const auto it = sprites.find(code);
        if (it == sprites.end()) {
            throw Engine::KeyNotFoundException("the flags of \"" + gameObject().Path() + "\" have none for language " +
                                               std::to_string(static_cast<int>(code)));
        }
        // The option's text is empty, so the picture alone stands for the language.
        dropdown->AddOptions(std::vector<Engine::Dropdown::OptionData>{{std::string(), it->second}});
    }
}

}  // namespace Language
