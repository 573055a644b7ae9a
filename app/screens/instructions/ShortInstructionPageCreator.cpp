/*
 * Defines the short page's creator component; its behaviour comes from BaseCreator.
 */
#include "app/screens/instructions/ShortInstructionPageCreator.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(ShortInstructionPageCreator)

}  // namespace UI::UIStates
