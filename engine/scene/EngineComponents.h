#pragma once
// Registers every component type of the engine under its class name, for scene
// files: Transform, the interface (RegisterUiComponents), AudioSource,
// ParticleSystem and the physics (BoxCollider, Rigidbody). The layers above add
// theirs after it (App::RegisterAppComponents). Registering twice is harmless.
//
//   Engine::RegisterEngineComponents(Engine::ComponentRegistry::Global());

namespace Engine {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace Engine
