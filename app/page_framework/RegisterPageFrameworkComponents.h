#pragma once
// Registers the page framework's component types for scene files.

#include "engine/core/TypeInfo.h"

namespace UI {

void RegisterPageFrameworkComponents(Engine::ComponentRegistry& registry);

}  // namespace UI
