/*
 * Defines the privacy policy creator as a component type for scenes.
 */
#include "app/screens/privacy_policy/PrivacyPolicyCreator.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(PrivacyPolicyCreator)

}  // namespace UI::UIStates
