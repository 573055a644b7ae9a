#pragma once
// Sizes its object's box collider to the object's rectangle (width and height; the
// depth stays) on its first frame, after layouts have placed the rectangle.
//
//   {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BoxColliderSizeFitterToTransformSize"}

#include "app/ads/native/BoxColliderSizeFitter.h"

namespace Ads {

class BoxColliderSizeFitterToTransformSize final : public Engine::Component {
    ENGINE_COMPONENT(BoxColliderSizeFitterToTransformSize)
public:
    static void Describe(Engine::TypeBuilder<BoxColliderSizeFitterToTransformSize>&) {}

protected:
    void Start() override { FitBoxColliderToRect(gameObject()); }
};

}  // namespace Ads
