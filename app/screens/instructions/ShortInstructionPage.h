#pragma once
// The short instructions for one kind of package, with a button that opens the
// long instructions of the same kind above it (ShortInstructionFiller connects
// that button when it fills the page).

#include "app/screens/instructions/BaseInstructionPage.h"

namespace UI::UIStates {

class ShortInstructionPage : public BaseInstructionPage<ShortInstructionPage> {
    ENGINE_COMPONENT(ShortInstructionPage)
public:
    Engine::Ref<Engine::Button> onLongInstructionButton;

    Engine::Event<> OnLongInstructionButtonClick;

    static void Describe(Engine::TypeBuilder<ShortInstructionPage>& type);

protected:
    void WireButtons() override;
    void ClearEvents() override;
};

}  // namespace UI::UIStates
