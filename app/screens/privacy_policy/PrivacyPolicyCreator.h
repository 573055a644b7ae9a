#pragma once
// Makes privacy policy pages from the page template.

#include "app/page_framework/BaseCreator.h"
#include "app/screens/privacy_policy/PrivacyPolicyPage.h"

namespace UI::UIStates {

class PrivacyPolicyCreator : public BaseCreator<PrivacyPolicyPage> {
    ENGINE_COMPONENT(PrivacyPolicyCreator)
public:
    static void Describe(Engine::TypeBuilder<PrivacyPolicyCreator>& type) { DescribeCreator(type); }
};

}  // namespace UI::UIStates
