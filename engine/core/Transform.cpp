/*
 * Computes an object's world position and scale from local values and edits its place in the tree.
 * The tree itself belongs to the game objects; this code reads their parent and children and asks
 * them to detach, attach or reorder. World values are not cached: they are recomputed by recursion
 * up the parents, with scale and offset but no rotation. Changes of parent or sibling order end by
 * calling OnHierarchyChanged.
 */
#include "engine/core/Transform.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Transform)

void Transform::Describe(TypeBuilder<Transform>& type) {
    type.Field("localPosition", &Transform::localPosition);
    type.Field("localScale", &Transform::localScale);
}

// The hidden scene root counts as no parent, so recursion up the chain stops at the scene's root
// objects. The sibling methods ask the game object instead, because root objects have siblings
// too.
Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    if (!p || p->IsSceneRoot()) return nullptr;
    return &p->transform();
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform& Transform::GetChild(int index) const {
    const auto& children = gameObject().children();
    if (index < 0 || index >= static_cast<int>(children.size()))
        throw IndexOutOfRangeException("child index " + std::to_string(index) + " is outside 0.." +
                                       std::to_string(static_cast<int>(children.size()) - 1));
    return children[static_cast<std::size_t>(index)]->transform();
}

// A null parent means the scene's hidden root. The checks come before any change, so a refused
// call leaves the tree as it was.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : (self.scene() ? &self.scene()->Root() : nullptr);
    if (!target) throw InvalidOperationException("an object outside a scene needs a parent");
    if (target == self.parent()) return;
    // Starts at the target itself, so parenting an object to itself is caught as well as a cycle.
    for (GameObject* p = target; p; p = p->parent())
        if (p == &self) throw ArgumentException("cannot make an object a child of itself or of its descendant");
    // Taken before the move, since both depend on the current parent.
    const Vector3 world = position();
    const Vector3 worldScale = lossyScale();
    GameObject* oldParent = self.parent();
    // Within one scene the components keep their place in the update order.
    std::unique_ptr<GameObject> owned = oldParent->Detach(self, target->scene() != self.scene());
    target->AttachChild(std::move(owned), -1);
    if (worldPositionStays) {
        // World scale 2 under a parent of scale 4 gives local scale 0.5. On an axis where the
        // parent's scale is 0, the world scale is kept undivided.
        const Vector3 ps = parent() ? parent()->lossyScale() : Vector3::One();
        localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                      ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
        SetPosition(world);
    }
    OnHierarchyChanged();
}

int Transform::GetSiblingIndex() const {
    GameObject* p = gameObject().parent();
    return p ? p->IndexOfChild(gameObject()) : 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* p = gameObject().parent();
    if (!p) return;
    p->MoveChild(gameObject(), index);
    OnHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    GameObject* p = gameObject().parent();
    if (!p) return;
    // The object is among the children counted: with three, the last index is 2.
    SetSiblingIndex(static_cast<int>(p->children().size()) - 1);
}

// A parent at 10 with scale 2 and a local position of 3 give 10 + 3 * 2 = 16 on that axis.
Vector3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition;
    return p->position() + Vector3::Scale(localPosition, p->lossyScale());
}

// Inverse of position(): world 16 under that parent gives (16 - 10) / 2 = 3. An axis with parent
// scale 0 stores the plain offset, avoiding a division by zero.
void Transform::SetPosition(Vector3 world) {
    const Transform* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    const Vector3 origin = p->position();
    const Vector3 s = p->lossyScale();
    const Vector3 d = world - origin;
    localPosition = {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, s.z != 0 ? d.z / s.z : d.z};
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

// Walks upward from this transform, so it also counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

}  // namespace Engine
