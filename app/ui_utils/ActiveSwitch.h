#pragma once
// Shows and hides its own object from configured event lists, for small panels
// that need no page of their own (the main menu's chooser of instruction kinds).
//
//   button.onClick: [{"target": "InstructionKinds", "method": "Show"}]

#include "engine/core/Component.h"

namespace Engine {
template <class T>
class TypeBuilder;
}

class ActiveSwitch : public Engine::Component {
    ENGINE_COMPONENT(ActiveSwitch)

public:
    void Show();
    void Hide();

    static void Describe(Engine::TypeBuilder<ActiveSwitch>& type);
};
