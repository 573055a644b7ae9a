/*
 * Adds the long-instruction button and its event to what BaseInstructionPage already wires,
 * describes and clears.
 */
#include "app/screens/instructions/ShortInstructionPage.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(ShortInstructionPage)

void ShortInstructionPage::Describe(Engine::TypeBuilder<ShortInstructionPage>& type) {
    DescribeHead(type);
    type.Field("onLongInstructionButton", &ShortInstructionPage::onLongInstructionButton);
    DescribeTemplates(type);
}

void ShortInstructionPage::WireButtons() {
    // The override replaces the base version, so without this call the back button would stay
    // unwired.
    BaseInstructionPage::WireButtons();
    WireButton(onLongInstructionButton, OnLongInstructionButtonClick);
}

void ShortInstructionPage::ClearEvents() {
    BaseInstructionPage::ClearEvents();
    OnLongInstructionButtonClick.Clear();
}

}  // namespace UI::UIStates
