#pragma once
// The pool of long instruction pages.

#include "app/page_framework/BasePool.h"
#include "app/screens/instructions/LongInstructionPage.h"

namespace UI::UIStates {

class LongInstructionPool : public BasePool<LongInstructionPage> {
    ENGINE_COMPONENT(LongInstructionPool)
public:
    static void Describe(Engine::TypeBuilder<LongInstructionPool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
