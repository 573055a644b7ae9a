#pragma once
// A control that runs its onClick list when it is clicked (pressed and released
// over it without a drag) while it is interactable.
//
//   button.onClick.AddListener([this] { Close(); });
//   button.SetInteractable(false);      // taps on it now do nothing
//
// In configuration, onClick holds persistent calls (see ActionList). Press() runs
// the list as a click would (for keyboard activation); it checks interactable too.

#include "engine/core/ActionList.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_COMPONENT(Button)

public:
    ActionList onClick;

    void Press();

    void OnPointerClick(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    static void Describe(TypeBuilder<Button>& type);
};

}  // namespace Engine
