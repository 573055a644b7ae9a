#pragma once
// An on/off control. A click flips it while it is interactable. onValueChanged
// is raised only when the state really changes; SetIsOnWithoutNotify changes it
// silently. The `graphic` (a checkmark) is shown exactly while it is on.
//
//   toggle.onValueChanged.Connect(*this, [](bool on) { ... });
//   toggle.SetIsOn(true);                  // raises once; again with true: nothing

#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)

public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& data) override;

    static void Describe(TypeBuilder<Toggle>& type);

protected:
    void Awake() override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();
    bool _isOn = false;
};

}  // namespace Engine
