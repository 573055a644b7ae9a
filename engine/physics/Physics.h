#pragma once
// Queries of the current PhysicsWorld.
//
//   if (auto hit = Engine::Physics::Raycast(camera, tap)) Tapped(hit->collider->gameObject());
//
// Raycast sends a ray from a screen point (canvas units) into the screen along the
// camera's forward axis and returns the enabled collider it meets first: the one
// whose front face is nearest, and among equally near ones the one made last.
// Colliders under a canvas live in screen space, so the screen point itself is their
// ray; the others are met at the camera's world point for the screen point.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Camera;
class Collider;

struct RaycastHit {
    Collider* collider = nullptr;  // valid for the length of the caller's call
    Vector3 point;                 // where the ray enters the box
    float distance = 0;            // from the ray's origin
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) % 32u); }

    // Nothing when no world is running or nothing is hit.
    static std::optional<RaycastHit> Raycast(const Camera& camera, Vector2 screenPoint,
                                             std::uint32_t layerMask = AllLayers);
    // The same for interface colliders only, without a camera.
    static std::optional<RaycastHit> Raycast(Vector2 screenPoint, std::uint32_t layerMask = AllLayers);
    // Every enabled interface collider under the point, in the order Raycast ranks
    // them (the first is what Raycast returns).
    static std::vector<RaycastHit> RaycastAll(Vector2 screenPoint, std::uint32_t layerMask = AllLayers);
};

}  // namespace Engine
