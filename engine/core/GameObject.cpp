/*
 * Keeps a tree of owned objects and tells their components when they become active or stop being
 * so. Attaching, detaching and SetActive lead to RefreshActive, which compares the new state with
 * the stored one and passes a change down to components and children. Attaching sets parent and
 * scene before that refresh; detaching clears the parent, refreshes, and only then clears the
 * scene of the whole tree. Tree changes inside a scene assert the main thread, while detached
 * trees skip that check.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace Engine {

// Leaves _transform null until AttachComponent receives a Transform; transform() dereferences that
// pointer, so it must not be called before then.
GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() {
    // Refs into the tree read as gone before any of it is freed, and the tasks of
    // its objects are dropped while what they point to still exists. A child finds
    // itself dead already: only the root of what is freed does this.
    if (life()->alive) {
        MarkTreeDead();
        TaskScheduler::DropTasksOfDeadOwners();
    }
    // Children first, so that no child outlives the object it points up to.
    _children.clear();
    _components.clear();
}

void GameObject::SetActive(bool value) {
    if (_scene) ENGINE_ASSERT_MAIN_THREAD("GameObject::SetActive");
    if (_activeSelf == value) return;
    _activeSelf = value;
    // The own flag is only one input: under an inactive parent the refresh finds no change and
    // runs no hooks.
    RefreshActive();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException("layer", "must be 0..31");
    _layer = layer;
}

// Walks one name per step and takes the first live child that matches, without trying a later
// sibling of the same name if the rest of the path fails. Empty segments are skipped, so "A//B"
// equals "A/B" and an empty path returns this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == name && !child->IsDestroyPending()) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string path = _name;
    // Builds the text from the back: for Title in Card in Content it goes "Title", "Card/Title",
    // "Content/Card/Title". The scene root's own name is left out.
    for (const GameObject* p = _parent; p && !p->_isSceneRoot; p = p->_parent) path.insert(0, p->_name + "/");
    return path;
}

GameObject& GameObject::AttachChild(std::unique_ptr<GameObject> child, int index) {
    if (_scene) ENGINE_ASSERT_MAIN_THREAD("GameObject::AttachChild");
    if (!child) throw ArgumentException("no object to attach");
    if (child->_parent) throw InvalidOperationException("object \"" + child->_name + "\" already has a parent");
    GameObject& ref = *child;
    ref._parent = this;
    // An index equal to the size inserts at the end; negative or larger ones append.
    if (index < 0 || index > static_cast<int>(_children.size())) {
        _children.push_back(std::move(child));
    } else {
        _children.insert(_children.begin() + index, std::move(child));
    }
    // The scene has to be set first, since RefreshActive counts an object without a scene as
    // inactive and would run no Awake or OnEnable.
    ref.SetSceneRecursive(_scene);
    ref.RefreshActive();
    return ref;
}

std::unique_ptr<GameObject> GameObject::Detach(GameObject& child, bool leavesScene) {
    if (_scene) ENGINE_ASSERT_MAIN_THREAD("GameObject::DetachChild");
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    // Thrown before anything is changed, so a wrong child leaves both objects as they were.
    if (it == _children.end()) throw ArgumentException("\"" + child._name + "\" is not a child of \"" + _name + "\"");
    std::unique_ptr<GameObject> owned = std::move(*it);
    _children.erase(it);
    // Leaving the tree deactivates it, so OnDisable runs while it still has a parent.
    owned->_parent = nullptr;
    const bool wasActive = owned->_activeInHierarchy;
    if (wasActive) {
        Scene* scene = owned->_scene;
        owned->_scene = nullptr;
        owned->RefreshActive();
        // Put back so that the unregister step below can still find the scene; SetSceneRecursive
        // then clears it for the whole tree.
        owned->_scene = scene;
    }
    // The scene must not update what it no longer holds: the caller may drop it.
    if (Scene* scene = owned->_scene; scene && leavesScene) owned->UnregisterRecursive(*scene);
    owned->SetSceneRecursive(nullptr);
    return owned;
}

int GameObject::IndexOfChild(const GameObject& child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == &child) return static_cast<int>(i);
    return -1;
}

void GameObject::MoveChild(GameObject& child, int index) {
    if (_scene) ENGINE_ASSERT_MAIN_THREAD("GameObject::MoveChild");
    const int from = IndexOfChild(child);
    if (from < 0) return;
    const int last = static_cast<int>(_children.size()) - 1;
    // The target is the child's final position, counted after its removal: moving A to 2 in [A, B,
    // C] leaves [B, C] and then [B, C, A]. Indexes out of range go to the nearest end.
    const int to = std::clamp(index, 0, last);
    if (from == to) return;
    auto owned = std::move(_children[static_cast<std::size_t>(from)]);
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + to, std::move(owned));
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (_scene) ENGINE_ASSERT_MAIN_THREAD("GameObject::AttachComponent");
    if (!component) throw ArgumentException("no component to attach");
    Component& ref = *component;
    ref._gameObject = this;
    // The cast also accepts classes derived from Transform, so an object holds one transform of
    // whatever kind.
    if (auto* t = dynamic_cast<Transform*>(component.get())) {
        if (_transform) throw InvalidOperationException("\"" + _name + "\" already has a transform");
        _transform = t;
    }
    _components.push_back(std::move(component));
    // Runs after the component is stored, so its Awake can already find it through GetComponent.
    // On an inactive object the hooks wait until RefreshActive turns it active.
    if (_activeInHierarchy) RefreshComponentActive(ref, true);
    return ref;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

void GameObject::UnregisterRecursive(Scene& scene) {
    for (auto& c : _components) scene.Unregister(*c);
    for (auto& child : _children) child->UnregisterRecursive(scene);
}

void GameObject::MarkTreeDead() noexcept {
    MarkDead();
    for (auto& c : _components) c->MarkDead();
    for (auto& child : _children) child->MarkTreeDead();
}

void GameObject::RefreshActive() {
    // A scene root counts as active whatever its own flag says; an object without a parent is
    // inactive.
    const bool parentActive = _parent ? (_parent->_isSceneRoot || _parent->_activeInHierarchy) : false;
    const bool now = _activeSelf && parentActive && _scene != nullptr && !IsDestroyPending();
    // Descendants depend on what lies above only through this flag, so if it stays the same the
    // walk can stop here.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Hooks may add components or children; walk by index and re-read sizes.
    for (std::size_t i = 0; i < _components.size(); ++i) RefreshComponentActive(*_components[i], now);
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive();
}

// Brings one component in line with its object. _awoken limits Awake to one call in the
// component's life, and _enabledCalled pairs each OnDisable with an earlier OnEnable.
void GameObject::RefreshComponentActive(Component& c, bool active) {
    if (active && _scene) {
        if (!c._awoken) {
            // Set before the call, so that a refresh started from within Awake does not run Awake
            // again.
            c._awoken = true;
            _scene->Register(c);
            c.SafeCall("Awake", [&] { c.Awake(); });
        } else if (!c._scene) {
            _scene->Register(c);  // back in a scene after a detach
        }
        // Awake may have deactivated the object or disabled the component.
        if (c._enabled && _activeInHierarchy && !c._enabledCalled) {
            c._enabledCalled = true;
            c.SafeCall("OnEnable", [&] { c.OnEnable(); });
        }
    } else if (c._enabledCalled && (!active || !c._enabled)) {
        c._enabledCalled = false;
        c.SafeCall("OnDisable", [&] { c.OnDisable(); });
    }
    // Covers a component disabled while its object stays active in a scene: the first branch was
    // taken above, so its OnDisable branch could not run.
    if (active && !c._enabled && c._enabledCalled) {
        c._enabledCalled = false;
        c.SafeCall("OnDisable", [&] { c.OnDisable(); });
    }
}

}  // namespace Engine
