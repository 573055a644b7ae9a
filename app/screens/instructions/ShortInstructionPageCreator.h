#pragma once
// Makes short instruction pages from the page template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/instructions/ShortInstructionPage.h"

namespace UI::UIStates {

class ShortInstructionPageCreator : public BaseCreator<ShortInstructionPage> {
    ENGINE_COMPONENT(ShortInstructionPageCreator)
public:
    static void Describe(Engine::TypeBuilder<ShortInstructionPageCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
