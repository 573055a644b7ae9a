/*
 * Hands out short instruction pages of the chosen kind and opens a long page from their button.
 * The setters only change the InstructionType field; GetFreeWithFillData reads it when it takes a
 * page from the pool, and ShowLongInstructionPage reads it again when the button is clicked. Both
 * go through FillOrGiveBack, so a page is returned to the caller or shown only after it has
 * accepted its kind.
 */
#include "app/screens/instructions/ShortInstructionFiller.h"

#include "app/page_framework/BasePool.h"
#include "app/screens/instructions/LongInstructionPage.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(ShortInstructionFiller)

namespace {

// Gives a page its kind; a page that refuses it goes back to its pool before the
// error travels on, since nobody else would ever return it.
template <class TPage>
void FillOrGiveBack(TPage& page, IPool<TPage>& pool, InstructionType kind) {
    try {
        page.SetInstructionType(kind);
    } catch (...) {
        // The reset comes first, because after SetFree the pool may hand the page out again or
        // destroy it.
        page.ToBaseState();
        pool.SetFree(page);
        throw;
    }
}

}  // namespace

void ShortInstructionFiller::Describe(Engine::TypeBuilder<ShortInstructionFiller>& type) {
    DescribeFiller(type);
    type.Field("InstructionType", &ShortInstructionFiller::InstructionType);
    type.Method("SetMcaddonInstructionType", &ShortInstructionFiller::SetMcaddonInstructionType);
    type.Method("SetMcpackInstructionType", &ShortInstructionFiller::SetMcpackInstructionType);
    type.Method("SetMcworldInstructionType", &ShortInstructionFiller::SetMcworldInstructionType);
    type.Method("SetMcskinsInstructionType", &ShortInstructionFiller::SetMcskinsInstructionType);
}

ShortInstructionPage& ShortInstructionFiller::GetFreeWithFillData() {
    IPool<ShortInstructionPage>& pool = RequirePool();
    ShortInstructionPage& page = pool.GetFree();
    Engine::Ref<ShortInstructionFiller> self = this;
    // The handler holds a Ref and tests it, so a click after the filler has gone does nothing.
    page.OnLongInstructionButtonClick.Connect(*this, [self] {
        if (self) self->ShowLongInstructionPage();
    });
    FillOrGiveBack(page, pool, InstructionType);
    return page;
}

void ShortInstructionFiller::ShowLongInstructionPage() {
    BasePool<LongInstructionPage>* pool = BasePool<LongInstructionPage>::Instance;
    // Tested before a page is taken, so this error leaves nothing to give back.
    if (!pool) {
        throw Engine::InvalidOperationException("filler \"" + gameObject().Path() +
                                                "\" finds no long instruction pool in the scene");
    }
    LongInstructionPage& page = pool->GetFree();
    FillOrGiveBack<LongInstructionPage>(page, *pool, InstructionType);
    page.ShowWithPagesController();
}

}  // namespace UI::UIStates
