#pragma once
// Hands out idle tap effects and takes them back when they finish. The pool
// makes startPoolSize copies of particleTemplate as children of its object when
// it is created, and one more whenever a request finds none idle; effects are
// used in least-recently-returned order and never destroyed, so the pool grows
// to the most effects playing at once and keeps that size.
//
//   Particles::Particle& effect = pool.GetFreeParticle();
//   effect.EnableOnPosition(point);   // comes back to the pool by itself

#include <deque>
#include <vector>

#include "app/ui_utils/particles/Particle.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Particles {

class ParticlePool : public Engine::Component {
    ENGINE_COMPONENT(ParticlePool)
public:
    Engine::Ref<Particle> particleTemplate;
    int startPoolSize = 5;

    // An idle, inactive effect, taken out of the queue.
    Particle& GetFreeParticle();

    // Effects made so far, and how many of them are idle.
    int PoolSize() const { return static_cast<int>(_made.size()); }
    int FreeCount() const { return static_cast<int>(_pool.size()); }

    static void Describe(Engine::TypeBuilder<ParticlePool>& type);

protected:
    void Awake() override;

private:
    void InstantiateAndPush();
    void PushToQueuePool(Particle& particle);

    std::deque<Engine::Ref<Particle>> _pool;
    std::vector<Engine::Ref<Particle>> _made;
    std::vector<Engine::Subscription> _subscriptions;
};

}  // namespace Particles
