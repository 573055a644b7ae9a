/*
 * Arranges children in a column by handing each layout pass to shared base-class routines, with
 * axis 0 for horizontal, 1 for vertical, and the same true flag throughout.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/TypeBuilder.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& type) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}

// The LayoutGroup step runs before the axis 0 calculation.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }

void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
    RememberSize();
}

void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
    RememberSize();
}

}  // namespace Engine
