/*
 * Holds an on/off state; setters and clicks all end in Set, which updates the graphic and the
 * change counter before it raises the event.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Toggle)

void Toggle::Describe(TypeBuilder<Toggle>& type) {
    type.Base<Selectable>();
    type.Field("isOn", &Toggle::_isOn);
    type.Field("graphic", &Toggle::graphic);
    type.MethodFn("Flip", [](Toggle& t) { t.SetIsOn(!t.isOn()); });
}

// Set ignores an unchanged value, so the graphic has to be matched to the initial state here.
void Toggle::Awake() { UpdateGraphic(); }

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    // The new state is stored before the event is raised, so a listener that sets the same value
    // again stops here instead of recursing.
    if (value == _isOn) return;
    _isOn = value;
    UpdateGraphic();
    UiChangeCounter::Bump();
    if (notify) onValueChanged.Raise(_isOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable()) return;
    data.used = true;
    SetIsOn(!_isOn);
}

}  // namespace Engine
