#pragma once
// Makes main menus from the main menu template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/main_menu/MainMenuPage.h"

namespace UI::UIStates {

class MainMenuCreator : public BaseCreator<MainMenuPage> {
    ENGINE_COMPONENT(MainMenuCreator)
public:
    static void Describe(Engine::TypeBuilder<MainMenuCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
