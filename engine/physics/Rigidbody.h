#pragma once
// A rigid body makes the colliders of its object (and of the objects below it) take
// part in collision reports with colliders that have none. It moves only under
// gravity and its velocity, on the axes its constraints leave free; collisions are
// reported, never resolved, so bodies pass through each other.
//
//   auto& body = guard.AddComponent<Engine::Rigidbody>();
//   body.constraints = Engine::RigidbodyConstraints::FreezeAll;   // never moves
//   body.useGravity = false;

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace Engine {

template <class T>
class TypeBuilder;
class PhysicsWorld;

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)

public:
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool useGravity = true;
    // World units per second; run-time state, not configured.
    Vector3 velocity;

    static void Describe(TypeBuilder<Rigidbody>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // Moves the body by one step of the given length under the given gravity.
    void Integrate(float dt, Vector3 gravity);
};

}  // namespace Engine
