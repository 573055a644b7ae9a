#pragma once
// Writes a configured line to the host log when its Write method is invoked; lets
// configuration bind a control or an event list to something visible before the
// real target exists, and lets scripts check that the list ran ("expect log").
//
//   {"type": "LogAction", "message": "add-ons button pressed"}
//   "onClick": [{"target": "Menu/Log", "method": "Write"}]

#include <string>

#include "engine/core/Component.h"

namespace Engine {

class LogAction : public Component {
    ENGINE_COMPONENT(LogAction)
public:
    std::string message;
    void Write();
    static void Describe(TypeBuilder<LogAction>& type);
};

}  // namespace Engine
