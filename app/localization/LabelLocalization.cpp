/*
 * Picks the text for the current language from a list and writes it to the object's
 * AccessibleLabel. Start, a language change and SetLocales all go through SetLabelToLanguage, so
 * they share one rule of choice.
 */
#include "app/localization/LabelLocalization.h"

#include "app/localization/LocalizedStringTraits.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/AccessibleLabel.h"

namespace Language {

ENGINE_DEFINE_COMPONENT(LabelLocalization)

void LabelLocalization::Describe(Engine::TypeBuilder<LabelLocalization>& type) {
    type.Field("OnAwakeLocalizedTexts", &LabelLocalization::OnAwakeLocalizedTexts);
}

void LabelLocalization::Start() {
    auto& now = NowLanguage::Instance();
    SetLabelToLanguage(now.GetLanguage());
    _subscription = now.ListenOnLanguageChange([this](Localization::LanguageCode code) { SetLabelToLanguage(code); });
}

void LabelLocalization::OnDestroy() { _subscription.Reset(); }

void LabelLocalization::SetLocales(std::vector<Localization::LocalizedString> texts) {
    // The list is stored, not just shown, so later language changes choose from the new texts.
    OnAwakeLocalizedTexts = std::move(texts);
    SetLabelToLanguage(NowLanguage::Instance().GetLanguage());
}

void LabelLocalization::SetLabelToLanguage(Localization::LanguageCode language) {
    const std::string* chosen = nullptr;
    const std::string* fallback = nullptr;
    // The fallback is the first selectable language, so the list of possible languages must not be
    // empty.
    const auto first = NowLanguage::Instance().PossibleLanguages().front();
    for (const auto& entry : OnAwakeLocalizedTexts) {
        // When a language is named twice, the first entry wins.
        if (entry.Language == language && !chosen) chosen = &entry.Item;
        if (entry.Language == first && !fallback) fallback = &entry.Item;
    }
    if (!chosen) chosen = fallback;
    // Leaving before the component is looked up means that no label is added when there is no text
    // for it.
    if (!chosen) return;
    auto* label = gameObject().GetComponent<Engine::AccessibleLabel>();
    if (!label) label = &gameObject().AddComponent<Engine::AccessibleLabel>();
    label->SetLabel(*chosen);
}

}  // namespace Language
