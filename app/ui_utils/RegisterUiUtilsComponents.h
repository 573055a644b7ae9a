#pragma once
// Registers the scene components of the layout geometry helpers (SaveZoneFitter,
// LinkInText) for scene files.

namespace Engine {
class ComponentRegistry;
}

void RegisterUiUtilsComponents(Engine::ComponentRegistry& registry);
