#pragma once
// An object of the scene: a name, an active flag, a layer, one Transform and any
// number of components, and ordered children that it owns.
//
//   GameObject& card = scene.CreateObject("Card");
//   auto& label = card.AddComponent<Label>();
//   card.SetActive(false);                    // hooks of card and its children stop
//   auto tpl = GameObject::CreateDetached("CardTemplate");   // a template, outside the scene
//   GameObject& copy = scene.Instantiate(*tpl, &list);
//
// An object is active in the hierarchy when it and all its ancestors are active
// and it belongs to a scene; objects of templates never are.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A tree root outside any scene: a template, or a tree to place later.
    template <class TTransform = Transform>
    static std::unique_ptr<GameObject> CreateDetached(std::string name) {
        auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
        object->AttachComponent(std::make_unique<TTransform>());
        return object;
    }

    // A root with no components at all, not even a transform; for copying trees.
    static std::unique_ptr<GameObject> CreateDetachedEmpty(std::string name) {
        return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    }

    // A new child at the end of the children; it joins this object's scene.
    template <class TTransform = Transform>
    GameObject& CreateChild(std::string name) {
        auto child = CreateDetached<TTransform>(std::move(name));
        return AttachChild(std::move(child), -1);
    }

    const std::string& name() const noexcept { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool activeSelf() const noexcept { return _activeSelf; }
    bool activeInHierarchy() const noexcept { return _activeInHierarchy; }
    void SetActive(bool value);

    int layer() const noexcept { return _layer; }
    void SetLayer(int layer);  // 0..31, ArgumentOutOfRangeException otherwise

    Transform& transform() const noexcept { return *_transform; }
    template <class T>
    T* GetTransform() const {
        return dynamic_cast<T*>(_transform);
    }

    Scene* scene() const noexcept { return _scene; }
    GameObject* parent() const noexcept { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const noexcept { return _children; }
    const std::vector<std::unique_ptr<Component>>& components() const noexcept { return _components; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) found.push_back(t);
        }
        return found;
    }

    // This object first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && _scene) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }

    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // A descendant by a path of names ("Content/Card/Title"), or nullptr.
    GameObject* Find(std::string_view path) const;
    // The names from the scene root down to this object, joined with '/'.
    std::string Path() const;

    // Moves a detached tree under this object at a sibling index (-1: last).
    GameObject& AttachChild(std::unique_ptr<GameObject> child, int index);
    // Takes a child out of this object; it leaves the scene (the frame no longer
    // updates its components). The caller owns it.
    std::unique_ptr<GameObject> DetachChild(GameObject& child) { return Detach(child, true); }
    int IndexOfChild(const GameObject& child) const;
    void MoveChild(GameObject& child, int index);

    Component& AttachComponent(std::unique_ptr<Component> component);

    bool IsSceneRoot() const noexcept { return _isSceneRoot; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    explicit GameObject(std::string name);

    // With leavesScene false the components keep their place in the scene's update
    // list: the tree moves to another parent of the same scene at once.
    std::unique_ptr<GameObject> Detach(GameObject& child, bool leavesScene);

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy && _scene) return;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) found.push_back(t);
        }
        for (const auto& child : _children) child->CollectInChildren<T>(found, includeInactive);
    }

    void SetSceneRecursive(Scene* scene);
    // Takes every component of the tree out of the scene's update list.
    void UnregisterRecursive(Scene& scene);
    // Makes every Ref into the tree read as gone (the tree is about to be freed).
    void MarkTreeDead() noexcept;
    // Brings activeInHierarchy up to date below a parent and runs Awake, OnEnable
    // and OnDisable where it changed.
    void RefreshActive();
    void RefreshComponentActive(Component& component, bool active);

    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    int _layer = 0;
    Transform* _transform = nullptr;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    bool _isSceneRoot = false;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace Engine
