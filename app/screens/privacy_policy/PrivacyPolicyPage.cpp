/*
 * Ties the page's two buttons and its scroll view to the hooks of the PooledPage base; both
 * buttons go through the same WireCloseButton call, each with an event of its own, so a subscriber
 * can tell which one was used.
 */
#include "app/screens/privacy_policy/PrivacyPolicyPage.h"

#include "app/screens/ScrollContentReset.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(PrivacyPolicyPage)

void PrivacyPolicyPage::Describe(Engine::TypeBuilder<PrivacyPolicyPage>& type) {
    type.Base<UIBasePage>();
    type.Field("backButton", &PrivacyPolicyPage::backButton);
    type.Field("understandButton", &PrivacyPolicyPage::understandButton);
    type.Field("textScrollRect", &PrivacyPolicyPage::textScrollRect);
}

void PrivacyPolicyPage::WireButtons() {
    WireCloseButton(backButton, OnBackButtonClick);
    WireCloseButton(understandButton, OnUnderstandButtonClick);
}

void PrivacyPolicyPage::ResetPage() { ScrollContentReset::ContentToBasePosition(textScrollRect.Get()); }

// Drops the subscribers of both events, so handlers added for one use of the page do not run in a
// later one.
void PrivacyPolicyPage::ClearEvents() {
    OnBackButtonClick.Clear();
    OnUnderstandButtonClick.Clear();
}

}  // namespace UI::UIStates
