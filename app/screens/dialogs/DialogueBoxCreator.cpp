/*
 * Defines the dialogue box creator component; its behaviour comes from BaseCreator.
 */
#include "app/screens/dialogs/DialogueBoxCreator.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(DialogueBoxCreator)

}  // namespace UI::UIStates
