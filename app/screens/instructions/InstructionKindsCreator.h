#pragma once
// Makes the "What do you install?" chooser from its template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/instructions/InstructionKindsPage.h"

namespace UI::UIStates {

class InstructionKindsCreator : public BaseCreator<InstructionKindsPage> {
    ENGINE_COMPONENT(InstructionKindsCreator)
public:
    static void Describe(Engine::TypeBuilder<InstructionKindsCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
