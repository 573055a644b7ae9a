#pragma once
// The one interface language of the application. It is chosen on first use (the
// stored "Language" setting, else the system language, else English), written
// back to the settings on every change, and announced through OnLanguageChange.
//
//   auto& now = Language::NowLanguage::Instance();
//   now.SetLanguage(Localization::LanguageCode::Russian);   // stores 30, raises the event
//   auto id = now.SubscribeOnLanguageChange([](Localization::LanguageCode code) { ... });
//
// There is one instance per running host: it reaches the settings store and the
// system language through Engine::Host, so every test host gets a fresh one.

#include <vector>

#include "app/localization/LanguageCode.h"
#include "engine/core/Event.h"

namespace Language {

class NowLanguage {
public:
    static NowLanguage& Instance();

    Localization::LanguageCode GetLanguage() const { return _language; }
    void SetLanguage(Localization::LanguageCode value);

    // English, Russian, Indonesian, Portuguese, Spanish: the option order of the
    // language pickers; the first is the fallback everywhere.
    const std::vector<Localization::LanguageCode>& PossibleLanguages() const { return _possibleLanguages; }
    bool IsPossible(Localization::LanguageCode code) const;

    // The subscription ends when the returned handle goes.
    [[nodiscard]] Engine::Subscription ListenOnLanguageChange(std::function<void(Localization::LanguageCode)> handler) {
        return _onLanguageChange.Listen(std::move(handler));
    }

private:
    NowLanguage();
    static constexpr const char* LANGKEY = "Language";

    std::vector<Localization::LanguageCode> _possibleLanguages;
    Localization::LanguageCode _language = static_cast<Localization::LanguageCode>(0);
    Engine::Event<Localization::LanguageCode> _onLanguageChange;
};

}  // namespace Language
