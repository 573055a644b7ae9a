/*
 * Makes AddonLoader known to the component registry, under its own type.
 */
#include "app/addons/RegisterAddonLoaderComponents.h"

#include "app/addons/AddonLoader.h"
#include "engine/core/TypeBuilder.h"

void RegisterAddonLoaderComponents(Engine::ComponentRegistry& registry) { registry.Register<AddonLoader>(); }
