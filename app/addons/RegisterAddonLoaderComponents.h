#pragma once
// Registers the add-on loader for scene files ("AddonLoader").

#include "engine/core/TypeInfo.h"

void RegisterAddonLoaderComponents(Engine::ComponentRegistry& registry);
