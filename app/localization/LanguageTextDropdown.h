#pragma once
// Turns the drop-down control of its object into a language picker that lists
// the selectable languages by their own names ("English", "Русский", …), in the
// order of NowLanguage::PossibleLanguages. Choosing an option sets the language;
// a language change from anywhere selects its option.
//
// The control must start with no options of its own (no DropdownOptions next to
// it), so that option i stands for PossibleLanguages()[i].

#include <string>

#include "app/localization/LanguageCode.h"
#include "app/localization/LanguagePicker.h"

namespace Language {

class LanguageTextDropdown : public LanguagePicker {
    ENGINE_COMPONENT(LanguageTextDropdown)
public:
    // The name a language is listed under; empty for a code the table lacks.
    static std::string LanguageName(Localization::LanguageCode code);

    static void Describe(Engine::TypeBuilder<LanguageTextDropdown>& type);

protected:
    void Awake() override;
};

}  // namespace Language
