#include "app/localization/LanguageTextDropdown.h"

#include <map>

#include "app/localization/LanguagePickerSteps.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/TypeBuilder.h"

namespace Language {

using Localization::LanguageCode;

ENGINE_DEFINE_COMPONENT(LanguageTextDropdown)

void LanguageTextDropdown::Describe(Engine::TypeBuilder<LanguageTextDropdown>&) {}

std::string LanguageTextDropdown::LanguageName(LanguageCode code) {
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
    for (LanguageCode code : NowLanguage::Instance().PossibleLanguages()) names.push_back(LanguageName(code));
    dropdown->AddOptions(names);
}

void LanguageTextDropdown::Start() {
    auto& now = NowLanguage::Instance();
    LanguageChange(now.GetLanguage());
    _onLanguageChange = now.ListenOnLanguageChange([this](LanguageCode code) { LanguageChange(code); });
    if (Engine::Dropdown* dropdown = _dropdown.Get())
        _onValueChanged = dropdown->onValueChanged.Listen([this](int index) { SetLanguage(index); });
}

void LanguageTextDropdown::OnDestroy() {
    _onLanguageChange.Reset();
    _onValueChanged.Reset();
}

void LanguageTextDropdown::SetLanguage(int dropdownIndex) { LanguagePickerSteps::SetLanguage(dropdownIndex); }

void LanguageTextDropdown::LanguageChange(LanguageCode language) {
    if (Engine::Dropdown* dropdown = _dropdown.Get()) LanguagePickerSteps::ShowLanguage(*dropdown, language);
}

}  // namespace Language
