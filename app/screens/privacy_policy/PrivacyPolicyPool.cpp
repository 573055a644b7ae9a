/*
 * Holds the pool's out-of-class component definition; its behaviour comes from BasePool.
 */
#include "app/screens/privacy_policy/PrivacyPolicyPool.h"

#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(PrivacyPolicyPool)

}  // namespace UI::UIStates
