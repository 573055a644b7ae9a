/*
 * Describes the long instruction page using only the two field groups that BaseInstructionPage
 * supplies.
 */
#include "app/screens/instructions/LongInstructionPage.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(LongInstructionPage)

void LongInstructionPage::Describe(Engine::TypeBuilder<LongInstructionPage>& type) {
    DescribeHead(type);
    DescribeTemplates(type);
}

}  // namespace UI::UIStates
