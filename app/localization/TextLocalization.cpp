/*
 * Puts the text for the current language on the object's text component and keeps it up to date.
 * Awake loads the configured texts, Start shows one and subscribes to language changes, and
 * OnDestroy ends the subscription. SetLocales only replaces the stored texts; SetTextToLanguage
 * does the showing, whether called from Start, from the event or through SetTextToActualLanguage.
 */
#include "app/localization/TextLocalization.h"

#include "app/localization/LocalizedStringTraits.h"
#include "app/localization/NowLanguage.h"
#include "app/localization/TextAutoSizeExtension.h"
#include "app/localization/TextBlanks.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/RectTransform.h"

namespace Language {

ENGINE_DEFINE_COMPONENT(TextLocalization)

void TextLocalization::Describe(Engine::TypeBuilder<TextLocalization>& type) {
    type.Field("OnAwakeLocalizedTexts", &TextLocalization::OnAwakeLocalizedTexts);
    type.Field("fillBlanks", &TextLocalization::fillBlanks);
}

void TextLocalization::Awake() {
    // An empty configured list is skipped because SetLocales would clear texts that code had
    // already given to the component.
    if (!OnAwakeLocalizedTexts.empty()) SetLocales(OnAwakeLocalizedTexts);
}

void TextLocalization::Start() {
    auto& now = NowLanguage::Instance();
    SetTextToLanguage(now.GetLanguage());
    // The handler captures this, so the subscription must not outlive the component; holding the
    // handle in a member ties the two together.
    _subscription = now.ListenOnLanguageChange([this](Localization::LanguageCode code) { SetTextToLanguage(code); });
}

void TextLocalization::OnDestroy() {
    // A destroyed component must never be called.
    _subscription.Reset();
}

void TextLocalization::SetLocales(const std::vector<Localization::LocalizedString>& texts) {
    _localizedTexts.clear();
    for (const auto& entry : texts) {
        // emplace does not overwrite: for a language already in the map it returns false and
        // leaves the first text in place.
        if (!_localizedTexts.emplace(entry.Language, entry.Item).second) {
            throw Engine::ArgumentException("texts of \"" + gameObject().Path() + "\" name language " +
                                            std::to_string(static_cast<int>(entry.Language)) + " twice");
        }
    }
}

void TextLocalization::SetTextToActualLanguage() { SetTextToLanguage(NowLanguage::Instance().GetLanguage()); }

Engine::Text* TextLocalization::Text() {
    // The lookup is repeated as long as the reference is empty, so the result may be null and
    // callers have to test it.
    if (!_text) _text = GetComponent<Engine::Text>();
    return _text.Get();
}

void TextLocalization::SetTextToLanguage(Localization::LanguageCode language) {
    Engine::Text* text = Text();
    if (!text) {
        // The text is gone: stop following the language.
        _subscription.Reset();
        return;
    }
    const auto fallback = NowLanguage::Instance().PossibleLanguages().front();
    auto show = [&](const std::string& shown) {
        text->SetText(fillBlanks ? Localization::TextBlanks::Fill(shown) : shown);
    };
    // With neither the asked language nor the fallback in the map, the text component keeps what
    // it shows, and only the height is fitted again.
    if (auto it = _localizedTexts.find(language); it != _localizedTexts.end()) {
        show(it->second);
    } else if (auto en = _localizedTexts.find(fallback); en != _localizedTexts.end()) {
        show(en->second);
    }
    // Measured once, before the first fit changes the height; -1 means not yet measured. A text
    // placed 40 high that a fit makes 90 high still passes 40 at the next language change. Without
    // a RectTransform it becomes 0, which the fit takes as no known height.
    if (_configuredHeight < 0) {
        const auto* rect = text->gameObject().GetTransform<Engine::RectTransform>();
        _configuredHeight = rect ? rect->rect().height : 0;
    }
    Assets::Scripts::TextAutoSizeExtension::ReboundRectTransformHeightFitText(*text, _configuredHeight);
}

}  // namespace Language
