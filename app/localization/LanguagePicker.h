#pragma once
// What both language pickers do once their drop-down holds one option per
// selectable language: it shows the current language from the start, follows a
// language change from anywhere, and an option chosen sets its language. A picker
// fills the options in its Awake and leaves the rest to this base.

#include "app/localization/LanguageCode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"

namespace Language {

class LanguagePicker : public Engine::Component {
protected:
    void Start() override;
    void OnDestroy() override;

    void SetLanguage(int dropdownIndex);
    void LanguageChange(Localization::LanguageCode language);

    Engine::Ref<Engine::Dropdown> _dropdown;  // set by the picker's Awake

private:
    Engine::Subscription _onLanguageChange;
    Engine::Subscription _onValueChanged;
};

}  // namespace Language
