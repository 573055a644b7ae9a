/*
 * Adds two component types to the registry the caller passes in; another type meant for scene
 * files needs a Register call too.
 */
#include "app/ui_utils/RegisterUiUtilsComponents.h"

#include "app/ui_utils/LinkInText.h"
#include "app/ui_utils/SaveZoneFitter.h"
#include "engine/core/TypeBuilder.h"

void RegisterUiUtilsComponents(Engine::ComponentRegistry& registry) {
    registry.Register<SaveZoneFitter>();
    registry.Register<LinkInText>();
}
