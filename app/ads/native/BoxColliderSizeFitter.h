#pragma once
// Sizes its object's box collider to the object's rectangle (width and height; the
// depth stays) when it is made. BoxColliderSizeFitterToTransformSize does the same
// on its first frame, after layouts have placed the rectangle.
//
//   {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BoxColliderSizeFitter"}

#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"

namespace Ads {

// Both fitters: the rectangle's size into the collider, keeping its depth.
void FitBoxColliderToRect(Engine::GameObject& object);

class BoxColliderSizeFitter final : public Engine::Component {
    ENGINE_COMPONENT(BoxColliderSizeFitter)
public:
    static void Describe(Engine::TypeBuilder<BoxColliderSizeFitter>&) {}

protected:
    void Awake() override { FitBoxColliderToRect(gameObject()); }
};

}  // namespace Ads
