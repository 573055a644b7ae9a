#pragma once
// The base of the engine's colliders. A collider takes part in the physics of the
// running PhysicsWorld while it is enabled and its object is active in the
// hierarchy; collision reports reach the ICollisionHandler components of its object
// (see ICollisionHandler.h). Two colliders report only when at least one of them
// belongs to an object with a Rigidbody (on the object itself or an ancestor).

#include <cstddef>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    // A trigger reports through OnTriggerEnter/OnTriggerExit instead of the
    // collision hooks.
    bool isTrigger = false;

    // The rigid body the collider moves with, or nullptr.
    Rigidbody* attachedRigidbody() const;

    // The box in world space, as of the last physics step or query; min and max
    // corners on the x, y and z axes.
    Vector3 worldMin() const { return _worldMin; }
    Vector3 worldMax() const { return _worldMax; }

    // The collider's box in world space from its transform as it is now.
    virtual void ComputeWorldBox(Vector3& min, Vector3& max) const = 0;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* World() const;

    PhysicsWorld* _world = nullptr;
    std::weak_ptr<void> _worldAlive;  // the world may go before the collider
    std::size_t _slot = 0;            // index in the world's list while registered
    Vector3 _worldMin;
    Vector3 _worldMax;
};

}  // namespace Engine
