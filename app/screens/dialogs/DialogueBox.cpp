/*
 * Describes the box to scene files and ties its three closing controls to separate events, so a
 * tap on the background can be told from a "no".
 */
#include "app/screens/dialogs/DialogueBox.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(DialogueBox)

void DialogueBox::Describe(Engine::TypeBuilder<DialogueBox>& type) {
    type.Base<UIBasePage>();
    type.Field("text", &DialogueBox::text);
    type.Field("yesButton", &DialogueBox::yesButton);
    type.Field("noButton", &DialogueBox::noButton);
    type.Field("background", &DialogueBox::background);
}

void DialogueBox::WireButtons() {
    WireCloseButton(yesButton, OnYesButtonClick);
    WireCloseButton(noButton, OnNoButtonClick);
    WireCloseButton(background, OnBackgroundClick);
}

// Subscriptions belong to one question; left in place, they would also answer the box's next one.
void DialogueBox::ClearEvents() {
    OnYesButtonClick.Clear();
    OnNoButtonClick.Clear();
    OnBackgroundClick.Clear();
}

}  // namespace UI::UIStates
