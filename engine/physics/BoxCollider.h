#pragma once
// An axis-aligned box collider: a centre relative to the object's position (the
// pivot of an interface object) and a size with depth, both in the object's local
// units, so the box follows the object as it moves and scales.
//
//   auto& box = button.AddComponent<Engine::BoxCollider>();
//   box.size = {rect.width, rect.height, box.size.z};   // keep the depth
//
// Boxes overlap when they share an area in x and y and their depth intervals meet,
// so flat boxes at the same depth overlap.

#include "engine/physics/Collider.h"

namespace Engine {

template <class T>
class TypeBuilder;

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)

public:
    Vector3 center;
    Vector3 size = Vector3::One();

    void ComputeWorldBox(Vector3& min, Vector3& max) const override;

    static void Describe(TypeBuilder<BoxCollider>& type);
};

}  // namespace Engine
