#pragma once
// "What do you install?": the kinds of packages drawn over the main menu. A kind's
// button closes the chooser and raises its event (the filler then opens that
// kind's short instructions); the close control, a tap on the background and the
// back key close it without a choice. It fades in and out like every overlay.
//
//   InstructionKindsPage& page = BasePool<InstructionKindsPage>::Instance->GetFree();
//   page.OnKindChosen.Connect(*this, [](InstructionType kind) { ... });
//   page.ShowWithPagesController();

#include "app/page_framework/PooledPage.h"
#include "app/screens/instructions/InstructionType.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace UI::UIStates {

class InstructionKindsPage : public PooledPage<InstructionKindsPage, UIOverlayPage> {
    ENGINE_COMPONENT(InstructionKindsPage)
public:
    Engine::Ref<Engine::Button> mcaddonKindButton;
    Engine::Ref<Engine::Button> mcpackKindButton;
    Engine::Ref<Engine::Button> mcworldKindButton;
    Engine::Ref<Engine::Button> mcskinsKindButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Button> background;

    Engine::Event<InstructionType> OnKindChosen;
    Engine::Event<> OnCloseButtonClick;

    static void Describe(Engine::TypeBuilder<InstructionKindsPage>& type);

protected:
    void WireButtons() override;
    void ClearEvents() override;

private:
    Engine::Event<> _noEvent;
};

}  // namespace UI::UIStates
