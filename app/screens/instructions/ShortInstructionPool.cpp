/*
 * Defines the short page's pool component; its behaviour comes from BasePool.
 */
#include "app/screens/instructions/ShortInstructionPool.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(ShortInstructionPool)

}  // namespace UI::UIStates
