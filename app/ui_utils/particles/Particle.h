#pragma once
// One tap effect: wraps the particle system of its object, places and starts
// it, and reports when the effect has finished (the particle system stopped),
// after deactivating its object.
//
//   particle.OnParticleSystemStoppedEvent.Connect(*this, [](Particles::Particle& p) { ... });
//   particle.EnableOnPosition({x, y, z});

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/particles/IParticleSystemStoppedHandler.h"
#include "engine/particles/ParticleSystem.h"

namespace Particles {

class Particle : public Engine::Component, public Engine::IParticleSystemStoppedHandler {
    ENGINE_COMPONENT(Particle)
public:
    Engine::Event<Particle&> OnParticleSystemStoppedEvent;

    // Moves the effect there (world space), activates it and starts it.
    void EnableOnPosition(Engine::Vector3 position);

    void OnParticleSystemStopped() override;

    static void Describe(Engine::TypeBuilder<Particle>& type);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::ParticleSystem> _particleSystem;
};

}  // namespace Particles
