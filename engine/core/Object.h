#pragma once
// The base of everything that lives in the scene (objects and components).
// An Object knows whether it still exists: a Ref<T> to it reads as gone once it
// has been destroyed, which is how "does this still exist" checks are written.

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

// Shared between an object and every Ref to it; outlives the object.
struct LifeState {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A number unique for the life of the process, handy in logs.
    std::uint64_t instanceId() const noexcept { return _instanceId; }
    const std::shared_ptr<LifeState>& life() const noexcept { return _life; }

    // True between Destroy() and the end of the frame that carries it out.
    bool IsDestroyPending() const noexcept { return _destroyPending; }

private:
    friend class Scene;
    friend class GameObject;
    // Makes every Ref to this object read as gone, before the object is freed.
    void MarkDead() noexcept { _life->alive = false; }

    std::shared_ptr<LifeState> _life;
    std::uint64_t _instanceId;
    bool _destroyPending = false;
};

}  // namespace Engine
