/*
 * Keeps a control's graphic tinted to match the control's state. Changes to the interactable or
 * pressed flag bump the UI change counter and call UpdateTint, which asks currentSelectionState
 * for the state and StateColor for its colour. Focus and hover have no such call here; the
 * UpdateTint in every Update picks them up and also advances a running fade. The two FieldTraits
 * specialisations read the colour block and the transition from JSON and must stand before
 * Describe, which registers fields of those types.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

template <>
struct FieldTraits<ColorBlock> {
    static void Copy(const ColorBlock& source, ColorBlock& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, ColorBlock& target, LoadContext& context) {
        if (!value.is_object()) throw ArgumentException("colors: an object of state colours was expected");
        // Only the keys present are written, so the rest of target keeps its values. An unknown
        // key throws, which turns a misspelt name into an error instead of a silently ignored
        // setting.
        for (const auto& [key, item] : value.items()) {
            if (key == "normalColor") {
                FieldTraits<Color>::Load(item, target.normalColor, context);
            } else if (key == "highlightedColor") {
                FieldTraits<Color>::Load(item, target.highlightedColor, context);
            } else if (key == "pressedColor") {
                FieldTraits<Color>::Load(item, target.pressedColor, context);
            } else if (key == "selectedColor") {
                FieldTraits<Color>::Load(item, target.selectedColor, context);
            } else if (key == "disabledColor") {
                FieldTraits<Color>::Load(item, target.disabledColor, context);
            } else if (key == "colorMultiplier") {
                target.colorMultiplier = item.get<float>();
            } else if (key == "fadeDuration") {
                target.fadeDuration = item.get<float>();
                // Zero is allowed and makes UpdateTint switch colours without a fade.
                if (target.fadeDuration < 0) throw ArgumentException("colors: fadeDuration must not be negative");
            } else {
                throw ArgumentException("colors: unknown key \"" + key + "\"");
            }
        }
    }
};

template <>
struct FieldTraits<Selectable::Transition> {
    static void Copy(const Selectable::Transition& source, Selectable::Transition& target, const CloneMap&) {
        target = source;
    }
    // The match is exact, including case; any other string throws.
    static void Load(const nlohmann::json& value, Selectable::Transition& target, LoadContext&) {
        const std::string name = value.get<std::string>();
        if (name == "None") {
            target = Selectable::Transition::None;
        } else if (name == "ColorTint") {
            target = Selectable::Transition::ColorTint;
        } else {
            throw ArgumentException("transition: \"None\" or \"ColorTint\" was expected, not \"" + name + "\"");
        }
    }
};

ENGINE_DEFINE_COMPONENT(Selectable)

void Selectable::Describe(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::_interactable);
    type.Field("targetGraphic", &Selectable::targetGraphic);
    type.Field("transition", &Selectable::transition);
    type.Field("colors", &Selectable::colors);
}

void Selectable::SetInteractable(bool value) {
    if (value == _interactable) return;
    _interactable = value;
    UiChangeCounter::Bump();
    UpdateTint(false);
}

bool Selectable::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::InteractableInHierarchy(gameObject());
}

RectTransform* Selectable::rectTransform() const { return UiWalk::AsRect(gameObject()); }

void Selectable::SetPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    UiChangeCounter::Bump();
    UpdateTint(false);
}

// The order of the tests is the priority: a disabled control shows as disabled even while pressed,
// and a pressed one hides its focus.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!_interactable) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    if (IsSelectedForLook()) return SelectionState::Selected;
    // The walk goes up from the hovered object, so hovering a child such as a label highlights the
    // control too. While the pointer is pressed nothing counts as highlighted.
    if (const EventSystem* events = EventSystem::Current(); events && !events->IsPointerPressed()) {
        for (const GameObject* o = events->hoveredObject(); o; o = o->parent()) {
            if (o == &gameObject()) return SelectionState::Highlighted;
        }
    }
    return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState state) const {
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier applies to alpha as well, and each channel is capped at 1: with a multiplier
    // of 2, the default disabled grey of 0.55 and its alpha of 0.5 both end at 1.
    return Color{std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)};
}

// Can return null when neither graphic exists; the callers here then leave the tint alone.
Graphic* Selectable::StateGraphic() const {
    if (targetGraphic) return targetGraphic.Get();
    return gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // A control that comes on screen shows its state at once.
    _tintStarted = false;
    UpdateTint(true);
}

void Selectable::OnDisable() {
    // Cleared before the colour is chosen, so a control disabled under a finger does not keep its
    // pressed look. The tint is set directly, without a fade, and OnEnable later starts the fade
    // state afresh.
    _pressed = false;
    if (Graphic* graphic = StateGraphic(); graphic && transition == Transition::ColorTint) {
        graphic->SetTint(StateColor(currentSelectionState()));
    }
}

void Selectable::Update() { UpdateTint(false); }

void Selectable::UpdateTint(bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* graphic = StateGraphic();
    if (!graphic) return;
    const Color target = StateColor(currentSelectionState());
    // Besides the first and instant calls, this catches a fadeDuration of 0, which would otherwise
    // be a divisor below.
    if (!_tintStarted || instant || colors.fadeDuration <= 0) {
        _tintStarted = true;
        _fadeFrom = _fadeTo = target;
        _fadeElapsed = colors.fadeDuration;
        graphic->SetTint(target);
        return;
    }
    if (target != _fadeTo) {
        // Starting from the tint on screen, not from the old target, avoids a jump when the state
        // changes in the middle of a fade.
        _fadeFrom = graphic->tint();
        _fadeTo = target;
        _fadeElapsed = 0;
    } else {
        _fadeElapsed += Time::unscaledDeltaTime();
    }
    // With a fadeDuration of 0.1 and 0.025 s elapsed, t is 0.25, so a channel fading from 1 to
    // 0.7843 stands at about 0.946. The clamp holds the tint at the target once the time is up.
    const float t = std::clamp(_fadeElapsed / colors.fadeDuration, 0.0f, 1.0f);
    graphic->SetTint(Color{Lerp(_fadeFrom.r, _fadeTo.r, t), Lerp(_fadeFrom.g, _fadeTo.g, t),
                           Lerp(_fadeFrom.b, _fadeTo.b, t), Lerp(_fadeFrom.a, _fadeTo.a, t)});
}

}  // namespace Engine
