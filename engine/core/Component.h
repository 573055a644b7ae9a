#pragma once
// A Component is a piece of behaviour attached to a GameObject. The host calls its
// hooks:
//   Awake      once, when its object is first active in the hierarchy;
//   OnEnable   each time it becomes active and enabled (after Awake);
//   Start      once, before its first Update;
//   Update, LateUpdate   every frame while active and enabled;
//   OnDisable  when it stops being active and enabled;
//   OnDestroy  when it is destroyed (only if it was awoken).
// Hooks of inactive objects do not run. An exception that escapes a hook is
// written to the log and the frame goes on.

#include <string>

#include "engine/core/Guarded.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace Engine {

class GameObject;
class Scene;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    virtual const TypeInfo& GetTypeInfo() const = 0;

    GameObject& gameObject() const noexcept { return *_gameObject; }
    Transform& transform() const noexcept;

    bool enabled() const noexcept { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const noexcept;

    // Shorthands for the same calls on the object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    // Calls a hook, logging an exception that escapes it.
    template <class F>
    void SafeCall(const char* hook, F&& f);
    std::string Describe(const char* hook) const;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not
    Scene* _scene = nullptr;      // the scene whose update list holds it, if any
    std::size_t _sceneIndex = static_cast<std::size_t>(-1);
};

template <class F>
void Component::SafeCall(const char* hook, F&& f) {
    Guarded([&] { return Describe(hook); }, std::forward<F>(f));
}

}  // namespace Engine
