/*
 * Holds the creator's out-of-class component definition; its behaviour comes from BaseCreator.
 */
#include "app/screens/start_loading/StartLoadingPageCreator.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(StartLoadingPageCreator)

}  // namespace UI::UIStates
