/*
 * Hands TextLocalization and ImageLocalization to the given registry; each component type needs
 * its own Register line here.
 */
#include "app/localization/RegisterLocalizationComponents.h"

#include "app/localization/ImageLocalization.h"
#include "app/localization/TextLocalization.h"
#include "engine/core/TypeBuilder.h"

namespace Language {

void RegisterLocalizationComponents(Engine::ComponentRegistry& registry) {
    registry.Register<TextLocalization>();
    registry.Register<ImageLocalization>();
}

}  // namespace Language
