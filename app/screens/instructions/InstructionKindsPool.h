#pragma once
// The pool of the "What do you install?" chooser.

#include "app/page_framework/BasePool.h"
#include "app/screens/instructions/InstructionKindsPage.h"

namespace UI::UIStates {

class InstructionKindsPool : public BasePool<InstructionKindsPage> {
    ENGINE_COMPONENT(InstructionKindsPool)
public:
    static void Describe(Engine::TypeBuilder<InstructionKindsPool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
