/*
 * Describes the box's fields and derives its world box from the object's position and scale alone;
 * rotation does not enter, so the box stays axis-aligned.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Field("center", &BoxCollider::center);
    type.Field("size", &BoxCollider::size);
    type.Field("isTrigger", &BoxCollider::isTrigger);
}

void BoxCollider::ComputeWorldBox(Vector3& min, Vector3& max) const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const Vector3 c = t.position() + Vector3::Scale(center, scale);
    // A mirrored object has a negative scale; the absolute value keeps min below max: size 10 at
    // scale -2 gives half 10.
    const Vector3 half{std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2, std::abs(size.z * scale.z) / 2};
    min = c - half;
    max = c + half;
}

}  // namespace Engine
