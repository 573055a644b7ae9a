/*
 * Runs one effect from placement to finish: EnableOnPosition starts it, and the stop callback
 * hides it and tells listeners.
 */
#include "app/ui_utils/particles/Particle.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace Particles {

ENGINE_DEFINE_COMPONENT(Particle)

void Particle::Describe(Engine::TypeBuilder<Particle>&) {}

void Particle::Awake() { _particleSystem = GetComponent<Engine::ParticleSystem>(); }

void Particle::EnableOnPosition(Engine::Vector3 position) {
    transform().SetPosition(position);
    gameObject().SetActive(true);
    if (Engine::ParticleSystem* system = _particleSystem.Get()) system->Play();
}

void Particle::OnParticleSystemStopped() {
    // Deactivated before the event, so a listener that starts the effect again does not have it
    // switched off afterwards.
    gameObject().SetActive(false);
    OnParticleSystemStoppedEvent.Raise(*this);
}

}  // namespace Particles
