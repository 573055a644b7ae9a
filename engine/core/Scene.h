#pragma once
// The running scene: it owns its root objects (children of a hidden root), the
// templates kept outside the running tree, and the list of live components that
// the main loop updates.
//
//   GameObject& canvas = scene.CreateObject("Canvas");
//   GameObject& page = scene.Instantiate(pageTemplate, &canvas);
//   scene.Destroy(page);            // carried out at the end of the frame

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    template <class TTransform = Transform>
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr) {
        return (parent ? *parent : *_root).CreateChild<TTransform>(std::move(name));
    }

    // The hidden root whose children are the scene's root objects.
    GameObject& Root() const { return *_root; }
    std::vector<GameObject*> RootObjects() const;
    // An object by its path from the scene root ("Canvas/MainMenuPage"), or nullptr.
    GameObject* Find(std::string_view path) const;

    // Templates: trees kept by the scene but never active.
    GameObject& AddTemplate(std::unique_ptr<GameObject> root);
    GameObject* FindTemplate(std::string_view name) const;

    // Deep-copies a tree under parent (nullptr: the scene root); see DESIGN of the
    // type registry. Throws ArgumentException for a missing or destroyed original.
    GameObject& Instantiate(const Ref<GameObject>& original, GameObject* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Copies the original component's object and returns the copy of that component.
    template <class T>
    T& Instantiate(const Ref<T>& original, GameObject* parent = nullptr) {
        // A component pending destruction is not copied, so there would be no copy to return.
        if (!original || original->IsDestroyPending()) ThrowMissingOriginal();
        CloneMap map;
        InstantiateWithMap(original->gameObject(), parent, map);
        Object* copy = map.Find(original.Get());
        if (!copy) ThrowMissingOriginal();
        return *static_cast<T*>(static_cast<Component*>(copy));
    }

    // Deep-copies a tree outside any scene: configured fields are copied and
    // references inside the tree re-pointed at the copies (the map says which is
    // which). The copy is detached; nothing has woken.
    static std::unique_ptr<GameObject> CopyDetached(const GameObject& original, CloneMap& map);

    // Marks an object (with its children) or a component for destruction at the
    // end of the frame.
    void Destroy(Object& target);
    void Destroy(Object* target) {
        if (target) Destroy(*target);
    }

    // Main-loop steps.
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();

    std::size_t liveComponentCount() const { return _liveComponents; }
    // True when the next RunUpdate starts a component (one active and enabled that
    // has not started).
    bool HasComponentsToStart() const;

private:
    friend class GameObject;
    friend class Component;
    [[noreturn]] static void ThrowMissingOriginal();
    GameObject& InstantiateWithMap(const GameObject& original, GameObject* parent, CloneMap& map);

    void Register(Component& component);
    void Unregister(Component& component);
    void DestroyNow(Object& target);
    void RunDestroyHooks(GameObject& object);
    void Compact();

    std::unique_ptr<GameObject> _root;
    std::vector<std::unique_ptr<GameObject>> _templates;
    std::vector<Component*> _components;
    std::size_t _liveComponents = 0;
    bool _needsCompact = false;
    std::vector<Ref<Object>> _pendingDestroy;
};

}  // namespace Engine
