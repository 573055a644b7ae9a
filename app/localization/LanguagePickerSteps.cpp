/*
 * Translates between an option's index and a language, taking the index as the position in
 * PossibleLanguages; the options must therefore be in that order.
 */
#include "app/localization/LanguagePickerSteps.h"

#include <algorithm>

#include "app/localization/NowLanguage.h"
#include "engine/ui/Dropdown.h"

namespace Language::LanguagePickerSteps {

void SetLanguage(int dropdownIndex) {
    auto& now = NowLanguage::Instance();
    const auto& possible = now.PossibleLanguages();
    // The check for a negative index comes first, since the cast to size_t below would turn it
    // into a huge one.
    if (dropdownIndex < 0 || dropdownIndex >= static_cast<int>(possible.size())) return;
    now.SetLanguage(possible[static_cast<std::size_t>(dropdownIndex)]);
}

void ShowLanguage(Engine::Dropdown& dropdown, Localization::LanguageCode language) {
    const auto& possible = NowLanguage::Instance().PossibleLanguages();
    const auto it = std::find(possible.begin(), possible.end(), language);
    if (it == possible.end()) return;
    dropdown.SetValue(static_cast<int>(it - possible.begin()));
}

}  // namespace Language::LanguagePickerSteps
