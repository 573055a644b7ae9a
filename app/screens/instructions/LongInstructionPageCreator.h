#pragma once
// Makes long instruction pages from the page template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/instructions/LongInstructionPage.h"

namespace UI::UIStates {

class LongInstructionPageCreator : public BaseCreator<LongInstructionPage> {
    ENGINE_COMPONENT(LongInstructionPageCreator)
public:
    static void Describe(Engine::TypeBuilder<LongInstructionPageCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
