#pragma once
// The two directions both language pickers share: an option chosen sets the
// language, a language change selects its option.

#include "app/localization/LanguageCode.h"

namespace Engine {
class Dropdown;
}

namespace Language::LanguagePickerSteps {

// Sets the language of option `dropdownIndex`; an index outside the options
// changes nothing.
void SetLanguage(int dropdownIndex);
// Selects the option of `language`. A language that no option stands for leaves
// the control as it is: selecting some other option would announce it and set
// that option's language instead.
void ShowLanguage(Engine::Dropdown& dropdown, Localization::LanguageCode language);

}  // namespace Language::LanguagePickerSteps
