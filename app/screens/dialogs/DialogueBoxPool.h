#pragma once
// The pool of dialogue boxes; callers take a box with BasePool<DialogueBox>::Instance->GetFree().

#include "app/page_framework/BasePool.h"
#include "app/screens/dialogs/DialogueBox.h"

namespace UI::UIStates {

class DialogueBoxPool : public BasePool<DialogueBox> {
    ENGINE_COMPONENT(DialogueBoxPool)
public:
    static void Describe(Engine::TypeBuilder<DialogueBoxPool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
