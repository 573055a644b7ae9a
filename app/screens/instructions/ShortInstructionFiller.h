#pragma once
// Fills the short instruction page with the kind chosen last and connects its
// long-instruction button, which pushes the long page of that kind above it.
// Configuration binds a Set...InstructionType method and then ShowFilledPage to a
// control or an event list (the main menu's instruction list chooses Mcaddon).
//
// A kind outside InstructionType is refused with ArgumentOutOfRangeException
// ("_instructionType"); the page taken for it goes straight back to its pool, so
// no half-made page is left holding a canvas above the screen.

#include "app/page_framework/BaseFiller.h"
#include "app/screens/instructions/InstructionType.h"
#include "app/screens/instructions/ShortInstructionPage.h"

namespace UI::UIStates {

class ShortInstructionFiller : public BaseFiller<ShortInstructionPage> {
    ENGINE_COMPONENT(ShortInstructionFiller)
public:
    // The kind the next filled page shows (configuration may preset it).
    UIStates::InstructionType InstructionType = UIStates::InstructionType::Mcaddon;

    void SetMcaddonInstructionType() { InstructionType = UIStates::InstructionType::Mcaddon; }
    void SetMcpackInstructionType() { InstructionType = UIStates::InstructionType::Mcpack; }
    void SetMcworldInstructionType() { InstructionType = UIStates::InstructionType::Mcworld; }
    void SetMcskinsInstructionType() { InstructionType = UIStates::InstructionType::Mcskins; }

    ShortInstructionPage& GetFreeWithFillData() override;

    static void Describe(Engine::TypeBuilder<ShortInstructionFiller>& type);

private:
    void ShowLongInstructionPage();
};

}  // namespace UI::UIStates
