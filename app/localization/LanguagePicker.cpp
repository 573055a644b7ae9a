/*
 * Keeps a drop-down and the current language in step, in both directions. The derived picker's
 * Awake must have set the drop-down and filled it before Start runs.
 */
#include "app/localization/LanguagePicker.h"

#include "app/localization/LanguagePickerSteps.h"
#include "app/localization/NowLanguage.h"

namespace Language {

using Localization::LanguageCode;

void LanguagePicker::Start() {
    auto& now = NowLanguage::Instance();
    // The current language is selected before the picker listens to the drop-down, so this first
    // selection does not come back through SetLanguage.
    LanguageChange(now.GetLanguage());
    // Both subscriptions end with the picker (OnDestroy), so `this` outlives them.
    _onLanguageChange = now.ListenOnLanguageChange([this](LanguageCode code) { LanguageChange(code); });
    if (Engine::Dropdown* dropdown = _dropdown.Get())
        _onValueChanged = dropdown->onValueChanged.Listen([this](int index) { SetLanguage(index); });
}

void LanguagePicker::OnDestroy() {
    _onLanguageChange.Reset();
    _onValueChanged.Reset();
}

void LanguagePicker::SetLanguage(int dropdownIndex) { LanguagePickerSteps::SetLanguage(dropdownIndex); }

void LanguagePicker::LanguageChange(LanguageCode language) {
    if (Engine::Dropdown* dropdown = _dropdown.Get()) LanguagePickerSteps::ShowLanguage(*dropdown, language);
}

}  // namespace Language
