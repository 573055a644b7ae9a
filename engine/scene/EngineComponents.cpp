/*
 * Adds the engine's component types to the given registry, so that loaders can find and create
 * them by name; call it before constructing a SceneLoader, which looks up RectTransform once, in
 * its constructor.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/DropdownOptions.h"
#include "engine/ui/RegisterUiComponents.h"

namespace Engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Register<Transform>();
    RegisterUiComponents(registry);
    registry.Register<AudioSource>();
    registry.Register<ParticleSystem>();
    registry.Register<DropdownOptions>();
    registry.Register<BoxCollider>();
    registry.Register<Rigidbody>();
}

}  // namespace Engine
