#pragma once
// Registers the component types of the add-on pages for scene files: the list with
// its cards and filler, the add-on page, the open-addon page (each with its pool and
// creator), the record preview components and the desktop alert overlay.

#include "engine/core/TypeInfo.h"

namespace Addons {

void RegisterAddonPageComponents(Engine::ComponentRegistry& registry);

}  // namespace Addons
