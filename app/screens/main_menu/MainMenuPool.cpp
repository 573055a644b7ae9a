/*
 * Defines the main menu's pool component; its behaviour comes from BasePool.
 */
#include "app/screens/main_menu/MainMenuPool.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(MainMenuPool)

}  // namespace UI::UIStates
