#pragma once
// Makes dialogue boxes from the box template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/dialogs/DialogueBox.h"

namespace UI::UIStates {

class DialogueBoxCreator : public BaseCreator<DialogueBox> {
    ENGINE_COMPONENT(DialogueBoxCreator)
public:
    static void Describe(Engine::TypeBuilder<DialogueBoxCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
