#pragma once
// The base of the controls (Button, Toggle, Slider, Dropdown): the interactable
// switch and the graphic that shows the control's state. A control reacts only
// when it is interactable, enabled, active and every CanvasGroup above it is
// interactable. A control that does not react still takes the pointer (its
// graphic is hit), so a disabled button swallows its taps.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

template <class T>
class TypeBuilder;
class Graphic;
class RectTransform;

class Selectable : public Component {
    ENGINE_COMPONENT(Selectable)

public:
    Ref<Graphic> targetGraphic;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // The control would react now.
    bool IsInteractable() const;
    // Pressed by the pointer right now (for the look of the control).
    bool isPressed() const { return _pressed; }

    RectTransform* rectTransform() const;

    static void Describe(TypeBuilder<Selectable>& type);

protected:
    Selectable() = default;
    void SetPressed(bool pressed);

private:
    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace Engine
