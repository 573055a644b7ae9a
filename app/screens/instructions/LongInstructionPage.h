#pragma once
// The detailed instructions for one kind of package, opened above the short page
// by ShortInstructionFiller; it has no filler of its own.

#include "app/screens/instructions/BaseInstructionPage.h"

namespace UI::UIStates {

class LongInstructionPage : public BaseInstructionPage<LongInstructionPage> {
    ENGINE_COMPONENT(LongInstructionPage)
public:
    static void Describe(Engine::TypeBuilder<LongInstructionPage>& type);
};

}  // namespace UI::UIStates
