#pragma once
// The pool of short instruction pages.

#include "app/page_framework/BasePool.h"
#include "app/screens/instructions/ShortInstructionPage.h"

namespace UI::UIStates {

class ShortInstructionPool : public BasePool<ShortInstructionPage> {
    ENGINE_COMPONENT(ShortInstructionPool)
public:
    static void Describe(Engine::TypeBuilder<ShortInstructionPool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
