#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <box2d/box2d.h>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ICollisionHandler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
// Box2D polygons need some extent; a thinner box is held a little larger there, which
// only widens the broad phase, as the exact overlap is decided here.
constexpr float kMinHalfExtent = 0.01f;

PhysicsWorld* g_current = nullptr;

// Box2D keeps a fixture's user data as an integer; MakeBody stores the collider's
// address in it.
Collider* ColliderOf(b2Fixture* fixture) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Box2D's user data is an integer, see above
    return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

// x and y need an area in common; depth intervals need only meet, so flat boxes at
// the same depth overlap.
bool Overlaps(const Collider& a, const Collider& b) {
    const Vector3 amin = a.worldMin(), amax = a.worldMax(), bmin = b.worldMin(), bmax = b.worldMax();
    return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

// Colliders of one object or of one rigid body never report against each other.
bool MoveTogether(const Collider& a, const Collider& b) {
    if (&a.gameObject() == &b.gameObject()) return true;
    const Rigidbody* body = a.attachedRigidbody();
    return body && body == b.attachedRigidbody();
}

// A component of a tree that is being destroyed hears nothing more.
bool IsBeingDestroyed(const Component& component) {
    if (component.IsDestroyPending()) return true;
    for (const GameObject* o = &component.gameObject(); o; o = o->parent()) {
        if (o->IsDestroyPending()) return true;
    }
    return false;
}

}  // namespace

// Box2D reports overlaps in the plane from inside its step and while bodies are
// destroyed; this only records them, and the reports to components go out after.
class PhysicsWorld::ContactListener final : public b2ContactListener {
public:
    explicit ContactListener(PhysicsWorld& world) : _world(world) {}

    void BeginContact(b2Contact* contact) override {
        Collider* a = ColliderOf(contact->GetFixtureA());
        Collider* b = ColliderOf(contact->GetFixtureB());
        if (a->instanceId() > b->instanceId()) std::swap(a, b);
        _world._planeOverlaps[KeyOf(*a, *b)] = {a, b};
    }

    void EndContact(b2Contact* contact) override {
        _world._planeOverlaps.erase(KeyOf(*ColliderOf(contact->GetFixtureA()), *ColliderOf(contact->GetFixtureB())));
    }

private:
    PhysicsWorld& _world;
};

PhysicsWorld::PhysicsWorld(Host& host)
    : _host(host),
      _alive(std::make_shared<int>(0)),
      _world(std::make_unique<b2World>(b2Vec2(0, 0))),
      _listener(std::make_unique<ContactListener>(*this)) {
    _world->SetContactListener(_listener.get());
    _world->SetAllowSleeping(false);
    _host.loop().AddSystem(*this);
    g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
    _host.loop().RemoveSystem(*this);
    if (g_current == this) g_current = nullptr;
    // Colliders that outlive the world see it gone through _alive; the bodies go with
    // the Box2D world, without reports.
    _world->SetContactListener(nullptr);
    for (Entry& entry : _entries) entry.collider->_slot = kNoSlot;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider& a, const Collider& b) {
    return std::minmax(a.instanceId(), b.instanceId());
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.World() == this && collider._slot != kNoSlot) return;
    collider._world = this;
    collider._worldAlive = _alive;
    collider._slot = _entries.size();
    Entry& entry = _entries.emplace_back();
    entry.collider = &collider;
    SyncEntry(entry);
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider._slot == kNoSlot || collider._slot >= _entries.size()) return;
    const std::size_t slot = collider._slot;
    DropBody(_entries[slot]);
    collider._slot = kNoSlot;
    if (slot + 1 != _entries.size()) {
        _entries[slot] = _entries.back();
        _entries[slot].collider->_slot = slot;
    }
    _entries.pop_back();
}

void PhysicsWorld::Forget(Collider& collider) {
    Remove(collider);
    // The exits of a collider that is going are reported now, while its object is
    // still whole; after this nothing refers to it.
    std::vector<Touch> ended;
    for (auto it = _touching.begin(); it != _touching.end();) {
        if (it->second.a.Get() == &collider || it->second.b.Get() == &collider) {
            ended.push_back(it->second);
            it = _touching.erase(it);
        } else {
            ++it;
        }
    }
    for (const Touch& touch : ended) DeliverExit(touch);
}

void PhysicsWorld::AddRigidbody(Rigidbody& body) {
    if (std::find(_rigidbodies.begin(), _rigidbodies.end(), &body) == _rigidbodies.end()) _rigidbodies.push_back(&body);
    _rigidbodiesChanged = true;
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& body) {
    if (std::erase(_rigidbodies, &body) > 0) _rigidbodiesChanged = true;
}

void PhysicsWorld::MakeBody(Entry& entry) {
    b2BodyDef def;
    def.type = entry.dynamic ? b2_dynamicBody : b2_staticBody;
    def.position.Set((entry.bodyMin.x + entry.bodyMax.x) / 2, (entry.bodyMin.y + entry.bodyMax.y) / 2);
    def.allowSleep = false;
    def.gravityScale = 0;
    entry.body = _world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(std::max((entry.bodyMax.x - entry.bodyMin.x) / 2, kMinHalfExtent),
                 std::max((entry.bodyMax.y - entry.bodyMin.y) / 2, kMinHalfExtent));
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;  // overlaps are reported, never resolved
    fixture.density = 0;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(entry.collider);
    entry.body->CreateFixture(&fixture);
}

void PhysicsWorld::DropBody(Entry& entry) {
    if (!entry.body) return;
    _world->DestroyBody(entry.body);  // ends its plane overlaps through the listener
    entry.body = nullptr;
}

void PhysicsWorld::SyncEntry(Entry& entry) {
    Collider& collider = *entry.collider;
    collider.ComputeWorldBox(collider._worldMin, collider._worldMax);
    const bool dynamic = collider.attachedRigidbody() != nullptr;
    const Vector3 min = collider._worldMin;
    const Vector3 max = collider._worldMax;
    if (entry.body && dynamic == entry.dynamic) {
        const bool sameSize =
            max.x - min.x == entry.bodyMax.x - entry.bodyMin.x && max.y - min.y == entry.bodyMax.y - entry.bodyMin.y;
        if (sameSize) {
            if (min.x != entry.bodyMin.x || min.y != entry.bodyMin.y) {
                entry.body->SetTransform(b2Vec2((min.x + max.x) / 2, (min.y + max.y) / 2), 0);
                entry.bodyMin = min;
                entry.bodyMax = max;
            }
            return;
        }
    }
    DropBody(entry);
    entry.dynamic = dynamic;
    entry.bodyMin = min;
    entry.bodyMax = max;
    MakeBody(entry);
}

void PhysicsWorld::Synchronize() {
    // Only the rigid bodies that come and go change which colliders move with one.
    if (_rigidbodiesChanged) {
        _rigidbodiesChanged = false;
        for (Entry& entry : _entries) {
            if ((entry.collider->attachedRigidbody() != nullptr) != entry.dynamic) {
                DropBody(entry);
                entry.dynamic = !entry.dynamic;
            }
        }
    }
    for (Entry& entry : _entries) {
        Collider& collider = *entry.collider;
        const Vector3 oldMin = collider._worldMin;
        const Vector3 oldMax = collider._worldMax;
        if (!entry.body) {
            SyncEntry(entry);
            continue;
        }
        collider.ComputeWorldBox(collider._worldMin, collider._worldMax);
        if (collider._worldMin == oldMin && collider._worldMax == oldMax) continue;
        // SyncEntry computes the box again only for the few that moved.
        SyncEntry(entry);
    }
}

void PhysicsWorld::OnPhysics() {
    const float dt = Time::deltaTime();
    bool moving = false;
    for (Rigidbody* body : std::vector<Rigidbody*>(_rigidbodies)) {
        body->Integrate(dt, gravity);
        moving = moving || body->velocity != Vector3{};
    }
    // A body in flight moves on in the next frame, seen or not.
    if (moving) MainLoop::RequestNextFrame();
    Synchronize();
    // A step of no time finds new contacts and updates the old ones without moving
    // anything: the engine moves the objects, Box2D only tells which ones meet.
    _world->Step(0, 1, 1);

    std::map<PairKey, Touch> now;
    for (const auto& [key, pair] : _planeOverlaps) {
        if (!Overlaps(*pair.first, *pair.second) || MoveTogether(*pair.first, *pair.second)) continue;
        if (auto old = _touching.find(key); old != _touching.end()) {
            now.emplace(key, old->second);
        } else {
            now.emplace(key, Touch{pair.first, pair.second, pair.first->isTrigger || pair.second->isTrigger});
        }
    }
    std::vector<Touch> ended;
    std::vector<PairKey> begun;
    for (const auto& [key, touch] : _touching) {
        if (!now.contains(key)) ended.push_back(touch);
    }
    for (const auto& [key, touch] : now) {
        if (!_touching.contains(key)) begun.push_back(key);
    }
    _touching = std::move(now);
    for (const Touch& touch : ended) DeliverExit(touch);
    for (const PairKey& key : begun) DeliverEnter(key);
}

namespace {

template <class F>
void CallHandler(Component& component, const char* hook, F&& call) {
    Guarded(
        [&] {
            return std::string(hook) + " of " + component.GetTypeInfo().name + " on " + component.gameObject().Path();
        },
        [&] { call(*dynamic_cast<ICollisionHandler*>(&component)); });
}

}  // namespace

void PhysicsWorld::DeliverEnter(const PairKey& key) {
    auto found = _touching.find(key);
    if (found == _touching.end()) return;
    const Touch touch = found->second;
    const bool trigger = touch.trigger;
    const char* hook = trigger ? "OnTriggerEnter" : "OnCollisionEnter";
    const auto deliverTo = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
        Collider* collider = self.Get();
        if (!collider || !other) return;
        // Handlers may add or remove components, so the list is copied first.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : collider->gameObject().components()) {
            if (dynamic_cast<ICollisionHandler*>(c.get())) receivers.emplace_back(c.get());
        }
        for (const Ref<Component>& ref : receivers) {
            Component* component = ref.Get();
            Collider* otherCollider = other.Get();
            if (!component || !otherCollider) continue;
            if (!component->isActiveAndEnabled() || IsBeingDestroyed(*component)) continue;
            // Recorded first, so that a handler which ends the pair still hears its exit.
            if (auto it = _touching.find(key); it != _touching.end()) it->second.heard.push_back(ref);
            CallHandler(*component, hook, [&](ICollisionHandler& h) {
                trigger ? h.OnTriggerEnter(*otherCollider) : h.OnCollisionEnter(*otherCollider);
            });
        }
    };
    deliverTo(touch.a, touch.b);
    deliverTo(touch.b, touch.a);
}

void PhysicsWorld::DeliverExit(const Touch& touch) {
    const char* hook = touch.trigger ? "OnTriggerExit" : "OnCollisionExit";
    const Ref<Collider>* sides[] = {&touch.a, &touch.b};
    // Every component that heard the enter hears the exit, also when its object has
    // been deactivated since (a count it keeps must come back down); one that is
    // being destroyed hears nothing more.
    for (const Ref<Component>& ref : touch.heard) {
        Component* component = ref.Get();
        if (!component || IsBeingDestroyed(*component)) continue;
        Collider* other = nullptr;
        for (const Ref<Collider>* side : sides) {
            Collider* c = side->Get();
            if (c && &c->gameObject() != &component->gameObject()) other = c;
        }
        if (!other) continue;
        CallHandler(*component, hook,
                    [&](ICollisionHandler& h) { touch.trigger ? h.OnTriggerExit(*other) : h.OnCollisionExit(*other); });
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Camera* camera, Vector2 screenPoint, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(camera, screenPoint, layerMask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Camera* camera, Vector2 screenPoint, std::uint32_t layerMask) {
    Synchronize();
    const float originZ = camera ? camera->transform().position().z : -std::numeric_limits<float>::infinity();
    const Vector3 worldPoint = camera ? camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0}) : Vector3{};

    struct Candidate {
        Collider* collider;
        bool screenSpace;
        int sortingOrder;
        float entryZ;
    };
    std::vector<Candidate> found;
    const auto query = [&](Vector2 p, bool screenSpace) {
        struct Callback final : b2QueryCallback {
            std::vector<Collider*> hits;
            bool ReportFixture(b2Fixture* fixture) override {
                hits.push_back(ColliderOf(fixture));
                return true;
            }
        } callback;
        b2AABB box;
        box.lowerBound.Set(p.x - kMinHalfExtent, p.y - kMinHalfExtent);
        box.upperBound.Set(p.x + kMinHalfExtent, p.y + kMinHalfExtent);
        _world->QueryAABB(&callback, box);
        for (Collider* c : callback.hits) {
            if ((layerMask & Physics::LayerBit(c->gameObject().layer())) == 0) continue;
            const Canvas* canvas = Canvas::RootCanvasOf(c->gameObject());
            if ((canvas != nullptr) != screenSpace) continue;
            const Vector3 min = c->worldMin();
            const Vector3 max = c->worldMax();
            if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y) continue;
            if (!screenSpace && max.z < originZ) continue;  // behind the camera
            found.push_back(
                {c, screenSpace, canvas ? canvas->sortingOrder() : 0, screenSpace ? min.z : std::max(min.z, originZ)});
        }
    };
    query(screenPoint, true);
    if (camera) query(worldPoint.XY(), false);

    std::sort(found.begin(), found.end(), [](const Candidate& x, const Candidate& y) {
        if (x.entryZ != y.entryZ) return x.entryZ < y.entryZ;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder > y.sortingOrder;  // drawn above
        return x.collider->instanceId() > y.collider->instanceId();                    // made later
    });
    std::vector<RaycastHit> hits;
    hits.reserve(found.size());
    for (const Candidate& candidate : found) {
        RaycastHit hit;
        hit.collider = candidate.collider;
        const Vector2 p = candidate.screenSpace ? screenPoint : worldPoint.XY();
        hit.point = {p.x, p.y, candidate.entryZ};
        hit.distance = std::isfinite(originZ) ? candidate.entryZ - originZ : 0;
        hits.push_back(hit);
    }
    return hits;
}

}  // namespace Engine
