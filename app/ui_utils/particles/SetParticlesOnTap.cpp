/*
 * Polls the mouse button on every update and, on a press, places one pooled effect at the pressed
 * point; both references must resolve, or that press is dropped.
 */
#include "app/ui_utils/particles/SetParticlesOnTap.h"

#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Input.h"

namespace Particles {

ENGINE_DEFINE_COMPONENT(SetParticlesOnTap)

void SetParticlesOnTap::Describe(Engine::TypeBuilder<SetParticlesOnTap>& type) {
    type.Field("camera", &SetParticlesOnTap::camera);
    type.Field("particlePool", &SetParticlesOnTap::particlePool);
}

void SetParticlesOnTap::Update() {
    // Only the update in which the button goes down passes, so holding it starts no further
    // effects.
    if (!Engine::Input::GetMouseButtonDown(0) || Engine::Time::timeScale() == 0) return;
    Engine::Camera* cam = camera.Get();
    ParticlePool* pool = particlePool.Get();
    if (!cam || !pool) return;
    const Engine::Vector2 tap = Engine::Input::mousePosition();
    Engine::Vector3 point = cam->ScreenToWorldPoint({tap.x, tap.y, 0});
    // Along the world forward axis onto the near plane of a camera looking along it.
    point = point + Engine::Vector3{0, 0, 1} * cam->nearClipPlane;
    pool->GetFreeParticle().EnableOnPosition(point);
}

}  // namespace Particles
