/*
 * Defines the main menu's creator component; its behaviour comes from BaseCreator.
 */
#include "app/screens/main_menu/MainMenuCreator.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(MainMenuCreator)

}  // namespace UI::UIStates
