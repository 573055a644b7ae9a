#pragma once
// The type names of the physics layer, for headers that only pass them around.

namespace Engine {

class BoxCollider;
class Collider;
class ICollisionHandler;
class Physics;
class PhysicsWorld;
class Rigidbody;
struct RaycastHit;

}  // namespace Engine
