#pragma once
// Plays a tap effect under every tap: the tapped point, turned into the world
// through `camera` and moved onto its near clipping plane, gets an effect from
// `particlePool`. Nothing happens while the time scale is 0 (an ad is shown).
//
//   {"type": "SetParticlesOnTap", "camera": "Main Camera", "particlePool": "TapEffects"}

#include "app/ui_utils/particles/ParticlePool.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"

namespace Particles {

class SetParticlesOnTap : public Engine::Component {
    ENGINE_COMPONENT(SetParticlesOnTap)
public:
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<ParticlePool> particlePool;

    static void Describe(Engine::TypeBuilder<SetParticlesOnTap>& type);

protected:
    void Update() override;
};

}  // namespace Particles
