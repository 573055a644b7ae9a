/*
 * Prepares a kinds chooser from the pool and subscribes to its choice, so that tapping a kind
 * hands that kind to the short-instruction filler, which then shows its page.
 */
#include "app/screens/instructions/InstructionKindsFiller.h"

#include "app/screens/instructions/InstructionKindsCreator.h"
#include "app/screens/instructions/InstructionKindsPool.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(InstructionKindsFiller)
ENGINE_DEFINE_COMPONENT(InstructionKindsPool)
ENGINE_DEFINE_COMPONENT(InstructionKindsCreator)

void InstructionKindsFiller::Describe(Engine::TypeBuilder<InstructionKindsFiller>& type) {
    DescribeFiller(type);
    type.Field("shortInstructionFiller", &InstructionKindsFiller::shortInstructionFiller);
}

InstructionKindsPage& InstructionKindsFiller::GetFreeWithFillData() {
    InstructionKindsPage& page = RequirePool().GetFree();
    // The lambda keeps its own Ref and tests it again at the tap, since the filler may be gone by
    // then. With none set the chooser is still returned, but a choice only closes it.
    Engine::Ref<ShortInstructionFiller> filler = shortInstructionFiller;
    if (!filler) Engine::Log::Error("filler \"{}\" has no shortInstructionFiller", gameObject().Path());
    page.OnKindChosen.Connect(*this, [filler](InstructionType kind) {
        if (!filler) return;
        // Set first, because ShowFilledPage takes no kind.
        filler->InstructionType = kind;
        filler->ShowFilledPage();
    });
    return page;
}

}  // namespace UI::UIStates
