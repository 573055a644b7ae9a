/*
 * Registers this mask in its object's RectTransform so walks find it without a search, and reports
 * enabling and disabling as UI changes.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(RectMask2D)

void RectMask2D::Describe(TypeBuilder<RectMask2D>&) {}

void RectMask2D::Awake() {
    if (RectTransform* rt = UiWalk::AsRect(gameObject())) rt->uiParts().mask = this;
}

void RectMask2D::OnEnable() { UiChangeCounter::Bump(); }
void RectMask2D::OnDisable() { UiChangeCounter::Bump(); }

void RectMask2D::OnDestroy() {
    // The slot may hold another mask by now, which must stay.
    if (RectTransform* rt = UiWalk::AsRect(gameObject()); rt && rt->uiParts().mask == this)
        rt->uiParts().mask = nullptr;
}

}  // namespace Engine
