/*
 * Hands the component types of the loading screen and the main menu to a component registry, so
 * that scene files can use them. It keeps no state; each type describes its own fields.
 */
#include "app/screens/RegisterScreenComponents.h"

#include "app/screens/main_menu/MainMenuCreator.h"
#include "app/screens/main_menu/MainMenuFiller.h"
#include "app/screens/main_menu/MainMenuPage.h"
#include "app/screens/main_menu/MainMenuPool.h"
#include "app/screens/start_loading/LoadingBar.h"
#include "app/screens/start_loading/LoadingTextPercents.h"
#include "app/screens/start_loading/StartLoadingPage.h"
#include "app/screens/start_loading/StartLoadingPageCreator.h"
#include "app/screens/start_loading/StartLoadingPageFiller.h"
#include "app/screens/start_loading/StartLoadingPagePool.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

// A new component type for either screen needs its own line here, since registration is by
// explicit call and nothing is collected automatically.
void RegisterScreenComponents(Engine::ComponentRegistry& registry) {
    registry.Register<StartLoadingPage>();
    registry.Register<StartLoadingPagePool>();
    registry.Register<StartLoadingPageCreator>();
    registry.Register<StartLoadingPageFiller>();
    registry.Register<LoadingBar>();
    registry.Register<LoadingTextPercents>();
    registry.Register<MainMenuPage>();
    registry.Register<MainMenuPool>();
    registry.Register<MainMenuCreator>();
    registry.Register<MainMenuFiller>();
}

}  // namespace UI::UIStates
