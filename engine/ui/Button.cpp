/*
 * Turns pointer events into the pressed state and the onClick list, with clicks and direct
 * activation sharing the interactable check in Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Button)

void Button::Describe(TypeBuilder<Button>& type) {
    type.Base<Selectable>();
    type.Field("onClick", &Button::onClick);
    type.Method("Press", &Button::Press);
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
    data.used = true;
    Press();
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) SetPressed(true);
}

// Needs no interactable check, so a button disabled while held down still loses its pressed state.
void Button::OnPointerUp(PointerEventData&) { SetPressed(false); }

}  // namespace Engine
