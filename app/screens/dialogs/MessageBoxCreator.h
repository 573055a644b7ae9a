#pragma once
// Makes message boxes from the box template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/dialogs/MessageBox.h"

namespace UI::UIStates {

class MessageBoxCreator : public BaseCreator<MessageBox> {
    ENGINE_COMPONENT(MessageBoxCreator)
public:
    static void Describe(Engine::TypeBuilder<MessageBoxCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
