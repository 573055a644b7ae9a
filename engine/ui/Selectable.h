#pragma once
// The base of the controls (Button, Toggle, Slider, Dropdown, InputField): the
// interactable switch and the look of the control's state. A control reacts only
// when it is interactable, enabled, active and every CanvasGroup above it is
// interactable. A control that does not react still takes the pointer (its
// graphic is hit), so a disabled button swallows its taps.
//
// The look: with the ColorTint transition (the default) the target graphic (the
// control's own graphic when targetGraphic is not set) is tinted by the colour of
// the control's state, fading to it over colors.fadeDuration seconds of real time
// (the tint keeps fading while a full-screen ad holds the time scale at 0):
//   disabled     interactable is off (a CanvasGroup that blocks a page during a
//                slide does not count: the control is not disabled, only busy)
//   pressed      a finger is down on it
//   selected     it has the focus (a text field being typed into)
//   highlighted  the mouse pointer rests on it (desktop)
//   normal       none of these
// In configuration:
//   "colors": {"normalColor": "#FFFFFF", "highlightedColor": "#F0F0F0",
//              "pressedColor": "#C8C8C8", "selectedColor": "#F0F0F0",
//              "disabledColor": "#8C8C8C80", "colorMultiplier": 1, "fadeDuration": 0.1}
// (any of the keys; the others keep these defaults) and "transition": "None" to
// keep the graphic's colour whatever the state.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

template <class T>
class TypeBuilder;
class Graphic;
class RectTransform;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    bool operator==(const ColorBlock&) const = default;
};

class Selectable : public Component {
    ENGINE_COMPONENT(Selectable)

public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // The control would react now.
    bool IsInteractable() const;
    // Pressed by the pointer right now (for the look of the control).
    bool isPressed() const { return _pressed; }

    // The state the control shows now, and the tint it is fading to.
    SelectionState currentSelectionState() const;
    Color StateColor(SelectionState state) const;
    // The graphic that shows the state: targetGraphic, or the object's own graphic.
    Graphic* StateGraphic() const;

    RectTransform* rectTransform() const;

    static void Describe(TypeBuilder<Selectable>& type);

protected:
    Selectable() = default;
    void SetPressed(bool pressed);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Whether the control has the focus; text fields override it.
    virtual bool IsSelectedForLook() const { return false; }
    // Moves the tint toward the state's colour (at once with `instant`).
    void UpdateTint(bool instant);

private:
    bool _interactable = true;
    bool _pressed = false;
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _fadeElapsed = 0;
    bool _tintStarted = false;
};

}  // namespace Engine
