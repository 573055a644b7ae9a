#pragma once
// Registers the component types of the overlays (dialogue box, message box), the
// privacy policy page and the instruction pages for scene files.

#include "engine/core/TypeInfo.h"

namespace UI::UIStates {

void RegisterMoreScreenComponents(Engine::ComponentRegistry& registry);

}  // namespace UI::UIStates
