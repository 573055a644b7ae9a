/*
 * Defines the dialogue box pool component; its behaviour comes from BasePool.
 */
#include "app/screens/dialogs/DialogueBoxPool.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(DialogueBoxPool)

}  // namespace UI::UIStates
