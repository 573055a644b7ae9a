#pragma once
// Registers the carousel's component types for scene files.

#include "engine/core/TypeInfo.h"

namespace Addons {

void RegisterCarouselComponents(Engine::ComponentRegistry& registry);

}  // namespace Addons
