#pragma once
// The pool of message boxes; callers take a box with BasePool<MessageBox>::Instance->GetFree().

#include "app/page_framework/BasePool.h"
#include "app/screens/dialogs/MessageBox.h"

namespace UI::UIStates {

class MessageBoxPool : public BasePool<MessageBox> {
    ENGINE_COMPONENT(MessageBoxPool)
public:
    static void Describe(Engine::TypeBuilder<MessageBoxPool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
