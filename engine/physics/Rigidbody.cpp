#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Rigidbody)

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
    type.Field("constraints", &Rigidbody::constraints);
    type.Field("useGravity", &Rigidbody::useGravity);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    // The world may be gone already when the scene is torn down after it; it then
    // no longer lists this body, and Current() is the next host's world or nothing.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->RemoveRigidbody(*this);
}

void Rigidbody::Integrate(float dt, Vector3 gravity) {
    const bool freeX = !HasConstraint(constraints, RigidbodyConstraints::FreezePositionX);
    const bool freeY = !HasConstraint(constraints, RigidbodyConstraints::FreezePositionY);
    const bool freeZ = !HasConstraint(constraints, RigidbodyConstraints::FreezePositionZ);
    if (useGravity) velocity = velocity + gravity * dt;
    if (!freeX) velocity.x = 0;
    if (!freeY) velocity.y = 0;
    if (!freeZ) velocity.z = 0;
    if (velocity == Vector3{} || dt <= 0) return;
    transform().SetPosition(transform().position() + velocity * dt);
}

}  // namespace Engine
