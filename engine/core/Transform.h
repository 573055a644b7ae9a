#pragma once
// The position of an object in its parent and the object's place among its
// siblings. Every GameObject has exactly one; interface objects have a
// RectTransform, which adds anchors, pivot and size.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

template <class T>
class TypeBuilder;

class Transform : public Component {
    ENGINE_COMPONENT(Transform)

public:
    Vector3 localPosition;
    Vector3 localScale = Vector3::One();

    Transform* parent() const;
    int childCount() const;
    // Throws IndexOutOfRangeException outside 0..childCount-1.
    Transform& GetChild(int index) const;

    // Moves the object under another parent (nullptr: the scene root). With
    // worldPositionStays the object keeps where it is on screen.
    virtual void SetParent(Transform* newParent, bool worldPositionStays = true);

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // World position of the pivot and world scale, through every parent.
    virtual Vector3 position() const;
    virtual void SetPosition(Vector3 world);
    Vector3 lossyScale() const;

    bool IsChildOf(const Transform& other) const;

    static void Describe(TypeBuilder<Transform>& type);

protected:
    // Called on the transform after its parent or sibling order changed.
    virtual void OnHierarchyChanged() {}
    friend class GameObject;
};

}  // namespace Engine
