/*
 * Copies the width and height of an object's rectangle into its box collider; an object that lacks
 * either of the two is left as it is.
 */
#include "app/ads/native/BoxColliderSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"

namespace Ads {

ENGINE_DEFINE_COMPONENT(BoxColliderSizeFitter)

void FitBoxColliderToRect(Engine::GameObject& object) {
    auto* box = object.GetComponent<Engine::BoxCollider>();
    auto* rect = object.GetTransform<Engine::RectTransform>();
    if (!box || !rect) return;
    const Engine::Rect r = rect->rect();
    box->size = {r.width, r.height, box->size.z};
}

}  // namespace Ads
