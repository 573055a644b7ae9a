/*
 * Adds the five localized component types to the registry it is given, each by its C++ type, so a
 * further component needs both its header included here and its own Register line.
 */
#include "app/localization/RegisterLocalizationComponents.h"

#include "app/localization/ImageLocalization.h"
#include "app/localization/LabelLocalization.h"
#include "app/localization/LanguageSpriteDropdown.h"
#include "app/localization/LanguageTextDropdown.h"
#include "app/localization/TextLocalization.h"
#include "engine/core/TypeBuilder.h"

namespace Language {

void RegisterLocalizationComponents(Engine::ComponentRegistry& registry) {
    registry.Register<TextLocalization>();
    registry.Register<ImageLocalization>();
    registry.Register<LabelLocalization>();
    registry.Register<LanguageTextDropdown>();
    registry.Register<LanguageSpriteDropdown>();
}

}  // namespace Language
