/*
 * Registers twenty concrete component types with the registry the caller passes in: pages and
 * overlays, the pools that hand them out and the creators that make them from templates, plus two
 * fillers. It keeps no state of its own and only forwards each type to Register. The class
 * templates behind these types, such as BasePool<DialogueBox>, are not registered themselves.
 */
#include "app/screens/RegisterMoreScreenComponents.h"

#include "app/screens/dialogs/DialogueBox.h"
#include "app/screens/dialogs/DialogueBoxCreator.h"
#include "app/screens/dialogs/DialogueBoxPool.h"
#include "app/screens/dialogs/MessageBox.h"
#include "app/screens/dialogs/MessageBoxCreator.h"
#include "app/screens/dialogs/MessageBoxPool.h"
#include "app/screens/instructions/InstructionKindsCreator.h"
#include "app/screens/instructions/InstructionKindsFiller.h"
#include "app/screens/instructions/InstructionKindsPool.h"
#include "app/screens/instructions/LongInstructionPage.h"
#include "app/screens/instructions/LongInstructionPageCreator.h"
#include "app/screens/instructions/LongInstructionPool.h"
#include "app/screens/instructions/ShortInstructionFiller.h"
#include "app/screens/instructions/ShortInstructionPage.h"
#include "app/screens/instructions/ShortInstructionPageCreator.h"
#include "app/screens/instructions/ShortInstructionPool.h"
#include "app/screens/privacy_policy/PrivacyPolicyCreator.h"
#include "app/screens/privacy_policy/PrivacyPolicyPage.h"
#include "app/screens/privacy_policy/PrivacyPolicyPool.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

// Each family is listed as page, pool, creator, with a filler last where there is one; a new
// family needs a line for each of its classes.
void RegisterMoreScreenComponents(Engine::ComponentRegistry& registry) {
    registry.Register<DialogueBox>();
    registry.Register<DialogueBoxPool>();
    registry.Register<DialogueBoxCreator>();
    registry.Register<MessageBox>();
    registry.Register<MessageBoxPool>();
    registry.Register<MessageBoxCreator>();
    registry.Register<PrivacyPolicyPage>();
    registry.Register<PrivacyPolicyPool>();
    registry.Register<PrivacyPolicyCreator>();
    registry.Register<ShortInstructionPage>();
    registry.Register<ShortInstructionPool>();
    registry.Register<ShortInstructionPageCreator>();
    registry.Register<ShortInstructionFiller>();
    // InstructionKindsPage gets its full definition through the creator and filler headers, which
    // include its own header.
    registry.Register<InstructionKindsPage>();
    registry.Register<InstructionKindsPool>();
    registry.Register<InstructionKindsCreator>();
    registry.Register<InstructionKindsFiller>();
    registry.Register<LongInstructionPage>();
    registry.Register<LongInstructionPool>();
    registry.Register<LongInstructionPageCreator>();
}

}  // namespace UI::UIStates
