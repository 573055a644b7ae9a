#pragma once
// Registers the advertising components with a component registry, so that scene
// files can name them. Called once at start-up with the other layers' types.
//
//   App::RegisterAdsComponents(Engine::ComponentRegistry::Global());

namespace Engine {
class ComponentRegistry;
}

namespace App {

void RegisterAdsComponents(Engine::ComponentRegistry& registry);

}  // namespace App
