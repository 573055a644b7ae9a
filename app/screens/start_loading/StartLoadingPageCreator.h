#pragma once
// Makes start pages from the start page template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/start_loading/StartLoadingPage.h"

namespace UI::UIStates {

class StartLoadingPageCreator : public BaseCreator<StartLoadingPage> {
    ENGINE_COMPONENT(StartLoadingPageCreator)
public:
    static void Describe(Engine::TypeBuilder<StartLoadingPageCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
