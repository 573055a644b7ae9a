#pragma once
// Takes the chooser from its pool and makes its choice open that kind's short
// instructions through the scene's short-instruction filler
// (shortInstructionFiller, configuration). The main menu's "How to install" binds
// ShowFilledPage.

#include "app/page_framework/BaseFiller.h"
#include "app/screens/instructions/InstructionKindsPage.h"
#include "app/screens/instructions/ShortInstructionFiller.h"
#include "engine/core/Ref.h"

namespace UI::UIStates {

class InstructionKindsFiller : public BaseFiller<InstructionKindsPage> {
    ENGINE_COMPONENT(InstructionKindsFiller)
public:
    Engine::Ref<ShortInstructionFiller> shortInstructionFiller;

    InstructionKindsPage& GetFreeWithFillData() override;

    static void Describe(Engine::TypeBuilder<InstructionKindsFiller>& type);
};

}  // namespace UI::UIStates
