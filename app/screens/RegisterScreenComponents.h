#pragma once
// Registers the component types of the screens for scene files.

#include "engine/core/TypeInfo.h"

namespace UI::UIStates {

void RegisterScreenComponents(Engine::ComponentRegistry& registry);

}  // namespace UI::UIStates
