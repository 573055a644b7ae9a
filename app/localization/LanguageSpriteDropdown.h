#pragma once
// Turns the drop-down control of its object into a language picker that lists
// the selectable languages by pictures (a flag each), in the order of
// NowLanguage::PossibleLanguages. Choosing an option sets the language; a
// language change from anywhere selects its option.
//
//   {"type": "LanguageSpriteDropdown", "dropdownSprites": [
//       {"Language": 10, "Item": "pictures/flags/en.png"}, ...]}
//
// dropdownSprites must hold exactly one picture per selectable language: a
// language named twice is refused (ArgumentException), a missing one stops the
// options at that language (KeyNotFoundException). The control must start with
// no options of its own.

#include <map>
#include <vector>

#include "app/localization/LanguagePicker.h"
#include "app/localization/LocalizedSprite.h"

namespace Language {

class LanguageSpriteDropdown : public LanguagePicker {
    ENGINE_COMPONENT(LanguageSpriteDropdown)
public:
    std::vector<Localization::LocalizedSprite> dropdownSprites;

    static void Describe(Engine::TypeBuilder<LanguageSpriteDropdown>& type);

protected:
    void Awake() override;
};

}  // namespace Language
