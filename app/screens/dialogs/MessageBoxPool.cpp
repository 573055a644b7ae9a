/*
 * Defines the message box pool component; its behaviour comes from BasePool.
 */
#include "app/screens/dialogs/MessageBoxPool.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(MessageBoxPool)

}  // namespace UI::UIStates
