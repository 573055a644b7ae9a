#pragma once
// The start page's pool. A start page is used once: the pool destroys it when it
// comes back instead of keeping it.

#include "app/page_framework/BasePool.h"
#include "app/screens/start_loading/StartLoadingPage.h"

namespace UI::UIStates {

class StartLoadingPagePool : public BasePool<StartLoadingPage> {
    ENGINE_COMPONENT(StartLoadingPagePool)
public:
    void SetFree(StartLoadingPage& toSetFree) override;
    static void Describe(Engine::TypeBuilder<StartLoadingPagePool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
