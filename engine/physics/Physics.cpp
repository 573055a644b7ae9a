/*
 * Forwards each static query to the current PhysicsWorld and gives an empty result when there is
 * none.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

std::optional<RaycastHit> Physics::Raycast(const Camera& camera, Vector2 screenPoint, std::uint32_t layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->Raycast(&camera, screenPoint, layerMask) : std::nullopt;
}

std::optional<RaycastHit> Physics::Raycast(Vector2 screenPoint, std::uint32_t layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // With a null camera the world skips its world-space query and puts the ray's origin at minus
    // infinity, so the hit's distance is 0.
    return world ? world->Raycast(nullptr, screenPoint, layerMask) : std::nullopt;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector2 screenPoint, std::uint32_t layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->RaycastAll(nullptr, screenPoint, layerMask) : std::vector<RaycastHit>{};
}

}  // namespace Engine
