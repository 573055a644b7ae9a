/*
 * Runs the shared row-or-column code with isVertical false: widths add up along axis 0, and the
 * tallest child decides axis 1. For each axis the Calculate step must precede the Set step, which
 * reads the stored totals.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/TypeBuilder.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(HorizontalLayoutGroup)

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& type) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }

void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
    RememberSize();
}

void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
    RememberSize();
}

}  // namespace Engine
