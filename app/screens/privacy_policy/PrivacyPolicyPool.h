#pragma once
// The privacy policy page's pool; its ShowFree is what configuration binds to the
// main menu's privacy-policy event list.

#include "app/page_framework/BasePool.h"
#include "app/screens/privacy_policy/PrivacyPolicyPage.h"

namespace UI::UIStates {

class PrivacyPolicyPool : public BasePool<PrivacyPolicyPage> {
    ENGINE_COMPONENT(PrivacyPolicyPool)
public:
    static void Describe(Engine::TypeBuilder<PrivacyPolicyPool>& type) { DescribePool(type); }
};

}  // namespace UI::UIStates
