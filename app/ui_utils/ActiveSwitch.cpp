/*
 * Switches its own object on and off; Show and Hide are registered by name, which lets configured
 * event lists call them.
 */
#include "app/ui_utils/ActiveSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

ENGINE_DEFINE_COMPONENT(ActiveSwitch)

void ActiveSwitch::Describe(Engine::TypeBuilder<ActiveSwitch>& type) {
    type.Method("Show", &ActiveSwitch::Show);
    type.Method("Hide", &ActiveSwitch::Hide);
}

void ActiveSwitch::Show() { gameObject().SetActive(true); }

void ActiveSwitch::Hide() { gameObject().SetActive(false); }
