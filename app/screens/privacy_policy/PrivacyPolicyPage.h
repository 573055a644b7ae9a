#pragma once
// The privacy policy in a vertical scroll view. The text belongs to the page
// template; the back button and the understand button both close the page, and
// every visit starts at the top of the text. Configuration opens it through
// PrivacyPolicyPool's ShowFree (the main menu's privacy-policy event list).

#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace UI::UIStates {

class PrivacyPolicyPage : public PooledPage<PrivacyPolicyPage, UISimplePage> {
    ENGINE_COMPONENT(PrivacyPolicyPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::Button> understandButton;
    Engine::Ref<Engine::ScrollRect> textScrollRect;

    Engine::Event<> OnBackButtonClick;
    Engine::Event<> OnUnderstandButtonClick;

    static void Describe(Engine::TypeBuilder<PrivacyPolicyPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;
};

}  // namespace UI::UIStates
