#pragma once
// The physics of one host: it keeps the enabled colliders of active objects in a
// Box2D world (for the broad phase and the begin and end of plane overlaps), checks
// the depth of each overlapping pair itself, and in the physics step of every frame
// moves the rigid bodies, brings every collider to where its object is now and
// reports the overlaps that began and ended (ICollisionHandler.h). The desktop
// program and every TestHost make one right after the interface runtime:
//
//   Engine::PhysicsWorld physics(host);   // leaves the main loop when it goes
//
// There is one current world (Current()); colliders join it when they are enabled.
// It must be destroyed before its host.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Body;
class b2World;

namespace Engine {

class Camera;
class Collider;
class Component;
class Host;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld final : public FrameSystem {
public:
    explicit PhysicsWorld(Host& host);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running host, or nullptr.
    static PhysicsWorld* Current();

    // World units per second squared, applied to rigid bodies that use gravity.
    Vector3 gravity{0, -9.81f, 0};

    // The physics step of the frame.
    void OnPhysics() override;

    // The enabled collider that a point of the screen hits first; see Physics::Raycast.
    std::optional<RaycastHit> Raycast(const Camera* camera, Vector2 screenPoint, std::uint32_t layerMask);
    // Every enabled collider under the point, the first hit first.
    std::vector<RaycastHit> RaycastAll(const Camera* camera, Vector2 screenPoint, std::uint32_t layerMask);

    std::size_t ColliderCount() const { return _entries.size(); }
    std::size_t TouchingPairCount() const { return _touching.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    class ContactListener;

    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    struct Entry {
        Collider* collider = nullptr;
        b2Body* body = nullptr;
        bool dynamic = false;
        Vector3 bodyMin;  // the box Box2D holds now
        Vector3 bodyMax;
    };
    struct Touch {
        Ref<Collider> a;
        Ref<Collider> b;
        bool trigger = false;
        // The components that heard the enter, and so will hear the exit.
        std::vector<Ref<Component>> heard;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Forget(Collider& collider);  // the collider is being destroyed
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);

    void Synchronize();
    void SyncEntry(Entry& entry);
    void MakeBody(Entry& entry);
    void DropBody(Entry& entry);
    void DeliverEnter(const PairKey& key);
    void DeliverExit(const Touch& touch);

    static PairKey KeyOf(const Collider& a, const Collider& b);

    Host& _host;
    std::shared_ptr<int> _alive;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<ContactListener> _listener;
    std::vector<Entry> _entries;
    std::vector<Rigidbody*> _rigidbodies;
    bool _rigidbodiesChanged = false;
    // Pairs that Box2D finds overlapping in the plane, from its contact reports.
    std::map<PairKey, std::pair<Collider*, Collider*>> _planeOverlaps;
    // Pairs whose enter has been reported and whose exit has not.
    std::map<PairKey, Touch> _touching;
};

}  // namespace Engine
