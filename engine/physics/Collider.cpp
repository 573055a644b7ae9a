/*
 * Ties a collider's enable, disable and destroy hooks to the physics world, and finds its rigid
 * body by climbing the parents.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        // A disabled body is passed over, and the search goes on with the parent.
        if (Rigidbody* body = o->GetComponent<Rigidbody>(); body && body->enabled()) return body;
    }
    return nullptr;
}

// Checks the weak pointer first, since `_world` may dangle.
PhysicsWorld* Collider::World() const { return _worldAlive.expired() ? nullptr : _world; }

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = World()) world->Remove(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* world = World()) world->Forget(*this);
    _world = nullptr;
    _worldAlive.reset();
}

}  // namespace Engine
