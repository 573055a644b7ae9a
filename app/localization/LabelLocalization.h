#pragma once
// The name assistive technology reads for a control that shows no text of its
// own (a back arrow), in the current language (English when the current language
// has none), following every language change. It sets the AccessibleLabel of its
// object, adding one when there is none.
//
//   {"type": "LabelLocalization", "OnAwakeLocalizedTexts": [{"Language": 10, "Item": "Back"}, ...]}

#include <map>
#include <string>
#include <vector>

#include "app/localization/LocalizedString.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Language {

class LabelLocalization : public Engine::Component {
    ENGINE_COMPONENT(LabelLocalization)
public:
    // Configuration: the names in each language.
    std::vector<Localization::LocalizedString> OnAwakeLocalizedTexts;

    static void Describe(Engine::TypeBuilder<LabelLocalization>& type);

    // Other names, shown at once in the current language.
    void SetLocales(std::vector<Localization::LocalizedString> texts);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SetLabelToLanguage(Localization::LanguageCode language);

    Engine::Subscription _subscription;
};

}  // namespace Language
