/*
 * Owns a tree of objects under a hidden root, plus a list of templates, and drives the components'
 * per-frame calls. Components sit in a flat array of raw pointers, which RunUpdate and
 * RunLateUpdate walk in registration order. Destroy only marks and queues a target; FlushDestroyed
 * later runs the hooks, marks the target dead and frees it. Removed components leave empty slots
 * in the array, and the gaps are closed only at the end of a flush, so a running walk keeps its
 * indexes.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"

namespace Engine {

Scene::Scene() {
    _root = std::unique_ptr<GameObject>(new GameObject("<scene>"));
    _root->_isSceneRoot = true;
    _root->_scene = this;
    _root->_activeInHierarchy = true;
    _root->AttachComponent(std::make_unique<Transform>());
}

Scene::~Scene() {
    // Every awoken component hears OnDisable and OnDestroy before anything is freed,
    // so hooks may still look at other objects of the scene.
    for (auto& child : _root->_children) RunDestroyHooks(*child);
    _root->MarkTreeDead();
    // Templates are marked dead too, though their components get no hooks here. Both marks come
    // before the task drop, which looks for dead owners.
    for (auto& t : _templates) t->MarkTreeDead();
    TaskScheduler::DropTasksOfDeadOwners();
    _root.reset();
    _templates.clear();
    // A tree detached earlier and still held elsewhere must not call back into us.
    for (Component* c : _components)
        if (c) c->_scene = nullptr;
}

// Leaves out objects already queued for destruction. The pointers are not owning and do not
// outlast the flush that frees their objects.
std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& child : _root->_children)
        if (!child->IsDestroyPending()) roots.push_back(child.get());
    return roots;
}

GameObject* Scene::Find(std::string_view path) const { return _root->Find(path); }

// Takes ownership. The returned reference survives growth of the vector, which moves the
// unique_ptrs and not the objects. Names are not checked for duplicates; FindTemplate returns the
// earliest match.
GameObject& Scene::AddTemplate(std::unique_ptr<GameObject> root) {
    if (!root) throw ArgumentException("no template to add");
    _templates.push_back(std::move(root));
    return *_templates.back();
}

GameObject* Scene::FindTemplate(std::string_view name) const {
    for (const auto& t : _templates)
        if (t->name() == name && !t->IsDestroyPending()) return t.get();
    return nullptr;
}

void Scene::ThrowMissingOriginal() { throw ArgumentException("the object to instantiate is missing or destroyed"); }

GameObject& Scene::Instantiate(const Ref<GameObject>& original, GameObject* parent) {
    if (!original) ThrowMissingOriginal();
    return Instantiate(*original, parent);
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    CloneMap map;
    return InstantiateWithMap(original, parent, map);
}

namespace {

std::unique_ptr<GameObject> CopyTree(const GameObject& original, CloneMap& map,
                                     std::vector<std::pair<const Component*, Component*>>& pairs);

}  // namespace

// Works in two passes: CopyTree builds the objects and components and records each source with its
// copy in map and pairs, then the fields are copied with map at hand. A single pass would reach a
// reference to a later sibling before that sibling's copy existed.
std::unique_ptr<GameObject> Scene::CopyDetached(const GameObject& original, CloneMap& map) {
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::unique_ptr<GameObject> copy = CopyTree(original, map, pairs);
    // Fields are copied once every object of the copy exists, so references into
    // the tree find their copies.
    for (auto& [source, target] : pairs) source->GetTypeInfo().CopyFields(*source, *target, map);
    return copy;
}

GameObject& Scene::InstantiateWithMap(const GameObject& original, GameObject* parent, CloneMap& map) {
    ENGINE_ASSERT_MAIN_THREAD("Scene::Instantiate");
    if (original.IsDestroyPending()) ThrowMissingOriginal();
    std::unique_ptr<GameObject> copy = CopyDetached(original, map);
    GameObject& into = parent ? *parent : *_root;
    // The copy is attached only now, with its fields filled in, so whatever attaching sets off
    // sees a complete tree.
    return into.AttachChild(std::move(copy), -1);
}

namespace {

// Recurses depth first, parents before children. Components and children queued for destruction
// are skipped, so they get no entry in map. If a type has no create function, the throw frees the
// half-built tree through its unique_ptr.
std::unique_ptr<GameObject> CopyTree(const GameObject& original, CloneMap& map,
                                     std::vector<std::pair<const Component*, Component*>>& pairs) {
    std::unique_ptr<GameObject> copy = GameObject::CreateDetachedEmpty(original.name());
    copy->SetActive(original.activeSelf());
    copy->SetLayer(original.layer());
    map.Add(&original, copy.get());
    for (const auto& component : original.components()) {
        if (component->IsDestroyPending()) continue;
        const TypeInfo& info = component->GetTypeInfo();
        if (!info.create) throw InvalidOperationException("component type " + info.name + " cannot be copied");
        std::unique_ptr<Component> made = info.create();
        made->SetEnabled(component->enabled());
        Component& ref = copy->AttachComponent(std::move(made));
        map.Add(component.get(), &ref);
        pairs.emplace_back(component.get(), &ref);
    }
    for (const auto& child : original.children()) {
        if (child->IsDestroyPending()) continue;
        copy->AttachChild(CopyTree(*child, map, pairs), -1);
    }
    return copy;
}

}  // namespace

// Repeated calls for one target queue it once. Only the target itself is flagged: children of a
// destroyed object do not report IsDestroyPending, though they go with it. The queue holds Refs,
// so an entry whose target is freed earlier reads as gone.
void Scene::Destroy(Object& target) {
    ENGINE_ASSERT_MAIN_THREAD("Scene::Destroy");
    if (target.IsDestroyPending()) return;
    if (dynamic_cast<Transform*>(&target)) throw ArgumentException("a transform is destroyed with its object");
    if (auto* object = dynamic_cast<GameObject*>(&target); object && object->_isSceneRoot)
        throw ArgumentException("the scene root cannot be destroyed");
    target._destroyPending = true;
    _pendingDestroy.emplace_back(&target);
}

// Does nothing for a component that already belongs to a scene. The stored index lets Unregister
// find the slot without a search, so whatever moves entries must update it, as Compact does.
void Scene::Register(Component& component) {
    if (component._scene) return;
    component._scene = this;
    component._sceneIndex = _components.size();
    _components.push_back(&component);
    ++_liveComponents;
}

void Scene::Unregister(Component& component) {
    if (component._scene != this) return;
    component._scene = nullptr;
    if (component._sceneIndex < _components.size() && _components[component._sceneIndex] == &component) {
        // Emptied rather than erased, since this may run inside RunUpdate or RunLateUpdate and an
        // erase would shift the components still to come.
        _components[component._sceneIndex] = nullptr;
        component._sceneIndex = static_cast<std::size_t>(-1);
        --_liveComponents;
        _needsCompact = true;
    }
}

void Scene::RunUpdate() {
    ENGINE_ASSERT_MAIN_THREAD("Scene::RunUpdate");
    // The count is fixed up front, so a component registered during the walk gets its Start and
    // first Update in the next frame.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!c->_started) {
            // Set before the call, so a Start that fails is not run again.
            c->_started = true;
            c->SafeCall("Start", [c] { c->Start(); });
            // Start may have disabled or unregistered this component. The slot is tested first,
            // because c may only be used while it is still registered.
            if (!_components[i] || !c->isActiveAndEnabled()) continue;
        }
        c->SafeCall("Update", [c] { c->Update(); });
    }
}

// Uses the same conditions as RunUpdate, so a disabled component that has not started does not
// keep the loop awake.
bool Scene::HasComponentsToStart() const {
    return std::any_of(_components.begin(), _components.end(),
                       [](const Component* c) { return c && !c->_started && c->isActiveAndEnabled(); });
}

void Scene::RunLateUpdate() {
    ENGINE_ASSERT_MAIN_THREAD("Scene::RunLateUpdate");
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        // A component enabled after RunUpdate passed its slot has not started yet, so it gets no
        // LateUpdate this frame.
        if (!c || !c->_started || !c->isActiveAndEnabled()) continue;
        c->SafeCall("LateUpdate", [c] { c->LateUpdate(); });
    }
}

// Visits an object's own components before its children. Each flag is cleared before its hook
// runs, so a repeated visit cannot call the hook twice. The sizes are read again on every step
// because hooks may add components or children.
void Scene::RunDestroyHooks(GameObject& object) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._enabledCalled) {
            c._enabledCalled = false;
            c.SafeCall("OnDisable", [&c] { c.OnDisable(); });
        }
        if (c._awoken) {
            c._awoken = false;
            c.SafeCall("OnDestroy", [&c] { c.OnDestroy(); });
        }
        Unregister(c);
    }
    for (std::size_t i = 0; i < object._children.size(); ++i) RunDestroyHooks(*object._children[i]);
}

void Scene::DestroyNow(Object& target) {
    if (auto* object = dynamic_cast<GameObject*>(&target)) {
        RunDestroyHooks(*object);
        object->_activeInHierarchy = false;
        // After the hooks and before anything is freed: Refs into the tree read as
        // gone, and the tasks it owns end while what they touch still exists.
        object->MarkTreeDead();
        TaskScheduler::DropTasksOfDeadOwners();
        if (GameObject* parent = object->_parent) {
            // Detaching hands over ownership, and the reset then frees the whole subtree.
            auto owned = parent->DetachChild(*object);
            owned.reset();
        } else {
            auto it =
                std::find_if(_templates.begin(), _templates.end(), [&](const auto& t) { return t.get() == object; });
            if (it != _templates.end()) _templates.erase(it);
            // A detached tree owned elsewhere stays with its owner, marked destroyed.
        }
        return;
    }
    auto* component = dynamic_cast<Component*>(&target);
    if (!component) return;
    // Fetched now, because the erase at the end frees the component while the owner's list is
    // still in use.
    GameObject& owner = component->gameObject();
    if (component->_enabledCalled) {
        component->_enabledCalled = false;
        component->SafeCall("OnDisable", [component] { component->OnDisable(); });
    }
    if (component->_awoken) {
        component->_awoken = false;
        component->SafeCall("OnDestroy", [component] { component->OnDestroy(); });
    }
    Unregister(*component);
    component->MarkDead();
    TaskScheduler::DropTasksOfDeadOwners();
    auto it = std::find_if(owner._components.begin(), owner._components.end(),
                           [&](const auto& c) { return c.get() == component; });
    if (it != owner._components.end()) owner._components.erase(it);
}

void Scene::FlushDestroyed() {
    ENGINE_ASSERT_MAIN_THREAD("Scene::FlushDestroyed");
    // OnDestroy hooks may destroy more; keep going until nothing is pending.
    while (!_pendingDestroy.empty()) {
        std::vector<Ref<Object>> batch;
        // Swapped out because hooks that call Destroy append to _pendingDestroy, which would
        // invalidate a loop over it.
        batch.swap(_pendingDestroy);
        for (auto& ref : batch) {
            // If a parent and its child were both queued, parent first, the child is freed with
            // the parent and its Ref yields nullptr here.
            if (Object* target = ref.Get()) DestroyNow(*target);
        }
    }
    if (_needsCompact) Compact();
}

// Closes the gaps and keeps the order: A, empty, B, empty, C becomes A, B, C with indexes 0, 1, 2.
// Must not run during an update walk, as entries move to lower slots.
void Scene::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (Component* c = _components[i]) {
            c->_sceneIndex = out;
            _components[out++] = c;
        }
    }
    _components.resize(out);
    _needsCompact = false;
}

}  // namespace Engine
