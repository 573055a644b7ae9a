/*
 * Defines the message box creator component; its behaviour comes from BaseCreator.
 */
#include "app/screens/dialogs/MessageBoxCreator.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(MessageBoxCreator)

}  // namespace UI::UIStates
