#pragma once
// Shows the text of the current language on the text component of its object
// (English when the current language has none) and follows every language
// change; after each change of text the element's height is re-fitted.
//
//   auto& localized = *card.GetComponent<Language::TextLocalization>();
//   localized.SetLocales(record.AddonName);   // replaces the texts, shows nothing yet
//   localized.SetTextToActualLanguage();

#include <map>
#include <string>
#include <vector>

#include "app/localization/LocalizedString.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Language {

class TextLocalization : public Engine::Component {
    ENGINE_COMPONENT(TextLocalization)
public:
    // Configuration: the texts the component takes when it is created.
    std::vector<Localization::LocalizedString> OnAwakeLocalizedTexts;
    // Configuration: the shown text's blanks ("{developer}", …) are filled from
    // the application's configuration (TextBlanks).
    bool fillBlanks = false;

    // Empties the texts and adds the list in order. A language named twice is
    // refused at the repeated entry (ArgumentException); the entries before stay.
    void SetLocales(const std::vector<Localization::LocalizedString>& texts);
    void SetTextToActualLanguage();

    const std::map<Localization::LanguageCode, std::string>& Texts() const { return _localizedTexts; }

    static void Describe(Engine::TypeBuilder<TextLocalization>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetTextToLanguage(Localization::LanguageCode language);
    Engine::Text* Text();

    std::map<Localization::LanguageCode, std::string> _localizedTexts;
    Engine::Ref<Engine::Text> _text;
    Engine::Subscription _subscription;
    // The text's height before its first fit to a text, as the page placed it.
    float _configuredHeight = -1;
};

}  // namespace Language
