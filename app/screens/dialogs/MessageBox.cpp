#include "app/screens/dialogs/MessageBox.h"

#include "app/screens/ScrollContentReset.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(MessageBox)

void MessageBox::Describe(Engine::TypeBuilder<MessageBox>& type) {
    type.Base<UIBasePage>();
    type.Field("text", &MessageBox::text);
    type.Field("textScrollRect", &MessageBox::textScrollRect);
    type.Field("okButton", &MessageBox::okButton);
    type.Field("background", &MessageBox::background);
}

void MessageBox::WireButtons() {
    // The background is a second OK button: a tap beside the panel is the usual
    // way to dismiss a message.
    for (const auto* button : {&okButton, &background}) {
        if (*button) {
            (*button)->onClick.AddListener([this] { OnOkButtonClick(); });
        } else {
            Engine::Log::Error("message box \"{}\" has a button field that is not set", gameObject().Path());
        }
    }
}

void MessageBox::OnOkButtonClick() {
    // The pop is only requested: when an interstitial comes first, the subscribers
    // run while it is on screen and the box is still on the stack.
    if (UIPagesController* controller = GetUIPagesController()) controller->HideLastState();
    if (OnOkButtonClickEvent.HasSubscribers()) OnOkButtonClickEvent.Raise();
}

void MessageBox::ResetPage() { ScrollContentReset::ContentToBasePosition(textScrollRect.Get()); }

void MessageBox::ClearEvents() { OnOkButtonClickEvent.Clear(); }

}  // namespace UI::UIStates
