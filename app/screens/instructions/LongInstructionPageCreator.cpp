/*
 * Defines the long page's creator component; its behaviour comes from BaseCreator.
 */
#include "app/screens/instructions/LongInstructionPageCreator.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(LongInstructionPageCreator)

}  // namespace UI::UIStates
