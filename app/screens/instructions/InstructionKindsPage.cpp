/*
 * Wires six buttons so that each closes the chooser, and the four kind buttons then also raise
 * OnKindChosen with their InstructionType.
 */
#include "app/screens/instructions/InstructionKindsPage.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(InstructionKindsPage)

void InstructionKindsPage::Describe(Engine::TypeBuilder<InstructionKindsPage>& type) {
    type.Base<UIBasePage>();
    type.Field("mcaddonKindButton", &InstructionKindsPage::mcaddonKindButton);
    type.Field("mcpackKindButton", &InstructionKindsPage::mcpackKindButton);
    type.Field("mcworldKindButton", &InstructionKindsPage::mcworldKindButton);
    type.Field("mcskinsKindButton", &InstructionKindsPage::mcskinsKindButton);
    type.Field("closeButton", &InstructionKindsPage::closeButton);
    type.Field("background", &InstructionKindsPage::background);
}

void InstructionKindsPage::WireButtons() {
    const std::pair<const Engine::Ref<Engine::Button>*, InstructionType> kinds[] = {
        {&mcaddonKindButton, InstructionType::Mcaddon},
        {&mcpackKindButton, InstructionType::Mcpack},
        {&mcworldKindButton, InstructionType::Mcworld},
        {&mcskinsKindButton, InstructionType::Mcskins},
    };
    // The chooser's pop comes first, so the page the choice opens goes above the
    // page beneath the chooser.
    for (const auto& [button, kind] : kinds) {
        // OnKindChosen carries an argument, so the callback raises it and _noEvent, which nothing
        // here subscribes to, fills the plain event parameter. A tap on mcpackKindButton closes
        // the chooser, then raises Mcpack. The init capture gives the lambda its own copy of kind,
        // which outlives the loop.
        WireCloseButton(*button, _noEvent, [this, kind = kind] {
            if (OnKindChosen.HasSubscribers()) OnKindChosen.Raise(kind);
        });
    }
    WireCloseButton(closeButton, OnCloseButtonClick);
    WireCloseButton(background, OnCloseButtonClick);
}

// Pages are reused and the filler connects anew for each use; if old subscriptions stayed, one tap
// on the second use would run its handler twice.
void InstructionKindsPage::ClearEvents() {
    OnKindChosen.Clear();
    OnCloseButtonClick.Clear();
}

}  // namespace UI::UIStates
