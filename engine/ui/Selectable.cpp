/*
 * Two flags that touch the shared UI change counter only when they really flip, and a query that
 * joins the first of them with the component's own state and the canvas groups above it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Selectable)

void Selectable::Describe(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::_interactable);
    type.Field("targetGraphic", &Selectable::targetGraphic);
}

void Selectable::SetInteractable(bool value) {
    if (value == _interactable) return;
    _interactable = value;
    UiChangeCounter::Bump();
}

bool Selectable::IsInteractable() const {
    // Worked out afresh on each call, so there is no stored answer to refresh when a group above
    // changes.
    return _interactable && isActiveAndEnabled() && CanvasGroup::InteractableInHierarchy(gameObject());
}

RectTransform* Selectable::rectTransform() const { return UiWalk::AsRect(gameObject()); }

void Selectable::SetPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    UiChangeCounter::Bump();
}

}  // namespace Engine
