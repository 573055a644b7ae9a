/*
 * Gives BasePool a concrete component type for main menu pages, adding no fields or behaviour of
 * its own.
 */
#pragma once
// The main menu's pool.

#include "app/page_framework/BasePool.h"
#include "app/screens/main_menu/MainMenuPage.h"

namespace UI::UIStates {

class MainMenuPool : public BasePool<MainMenuPage> {
    ENGINE_COMPONENT(MainMenuPool)
public:
    static void Describe(Engine::TypeBuilder<MainMenuPool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
