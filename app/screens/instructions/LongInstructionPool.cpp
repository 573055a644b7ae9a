/*
 * Defines the long page's pool component; its behaviour comes from BasePool.
 */
#include "app/screens/instructions/LongInstructionPool.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(LongInstructionPool)

}  // namespace UI::UIStates
