/*
 * Keeps finished effects in a queue for reuse. Awake fills it, GetFreeParticle takes from the
 * front, and an effect's stop event puts it back at the end. The pool makes another copy when the
 * queue runs dry.
 */
#include "app/ui_utils/particles/ParticlePool.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Particles {

ENGINE_DEFINE_COMPONENT(ParticlePool)

void ParticlePool::Describe(Engine::TypeBuilder<ParticlePool>& type) {
    type.Field("particleTemplate", &ParticlePool::particleTemplate);
    type.Field("startPoolSize", &ParticlePool::startPoolSize);
}

void ParticlePool::Awake() {
    // A size of zero or less makes nothing here; copies are then made on demand.
    for (int i = 0; i < startPoolSize; ++i) InstantiateAndPush();
}

void ParticlePool::InstantiateAndPush() {
    if (!particleTemplate) {
        throw Engine::InvalidOperationException("the particle pool \"" + gameObject().Path() +
                                                "\" has no effect to copy (field particleTemplate)");
    }
    Particle& copy = Engine::Host::Current().scene().Instantiate(particleTemplate, &gameObject());
    _made.emplace_back(&copy);
    // The subscription is stored because it ends when its handle goes, and the effect would then
    // never return to the queue.
    _subscriptions.push_back(copy.OnParticleSystemStoppedEvent.Listen([this](Particle& p) { PushToQueuePool(p); }));
    PushToQueuePool(copy);
}

void ParticlePool::PushToQueuePool(Particle& particle) {
    _pool.emplace_back(&particle);
    particle.gameObject().SetActive(false);
}

// The effect leaves the queue still inactive; the caller starts it with EnableOnPosition.
Particle& ParticlePool::GetFreeParticle() {
    // An effect destroyed from outside is no longer handed out.
    while (!_pool.empty() && !_pool.front()) _pool.pop_front();
    // With three effects all playing, a fourth request makes a fourth copy, queues it and takes it
    // straight out.
    if (_pool.empty()) {
        InstantiateAndPush();
        Engine::Log::Info("{}: the pool grows to {} effects", gameObject().Path(), PoolSize());
    }
    Particle& particle = *_pool.front().Get();
    _pool.pop_front();
    return particle;
}

}  // namespace Particles
