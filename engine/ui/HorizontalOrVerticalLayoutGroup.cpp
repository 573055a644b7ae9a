/*
 * Measures and places the children of a row or column, one axis at a time. CalcAlongAxis combines
 * the children's sizes into the group's own minimum, preferred and flexible totals, and
 * SetChildrenAlongAxis reads those totals back to share out the real size, so for each axis the
 * measuring must come first. Both get their figures from GetChildSizes, which keeps measuring and
 * placing in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/TypeBuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(HorizontalOrVerticalLayoutGroup)

void HorizontalOrVerticalLayoutGroup::Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& type) {
    type.Base<LayoutGroup>();
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::_spacing);
    type.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::_childControlWidth);
    type.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::_childControlHeight);
    type.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::_childForceExpandWidth);
    type.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::_childForceExpandHeight);
}

// Each setter returns early on an equal value, so assigning the same setting again does not dirty
// the layout.
#define AC_GROUP_SETTER(Name, field, Type)                        \
    void HorizontalOrVerticalLayoutGroup::Set##Name(Type value) { \
        if (value == field) return;                               \
        field = value;                                            \
        SetDirty();                                               \
    }
AC_GROUP_SETTER(Spacing, _spacing, float)
AC_GROUP_SETTER(ChildControlWidth, _childControlWidth, bool)
AC_GROUP_SETTER(ChildControlHeight, _childControlHeight, bool)
AC_GROUP_SETTER(ChildForceExpandWidth, _childForceExpandWidth, bool)
AC_GROUP_SETTER(ChildForceExpandHeight, _childForceExpandHeight, bool)
#undef AC_GROUP_SETTER

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child whose size is not controlled reports its current size as both minimum and preferred,
    // so its slot never shrinks below it.
    if (!controlSize) {
        const Rect r = child.rect();
        min = axis == 0 ? r.width : r.height;
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand gives a child at least one share of the spare room; a larger flexible size of
    // its own is kept.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? _padding.horizontal() : _padding.vertical();
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    // True for the axis across the line of children: axis 1 (height) for a row, axis 0 (width) for
    // a column.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : _rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            // Across the line the children do not add up: the largest one, plus padding, decides.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // Each child added one spacing, but there is one gap fewer than children. With padding 4,
    // spacing 5 and minimums 10 and 20, 4 + 15 + 25 = 44 becomes 39. An empty group keeps just its
    // padding.
    if (!alongOtherAxis && !_rectChildren.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const Rect own = rectTransform()->rect();
    const float size = axis == 0 ? own.width : own.height;
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const float totalMin = axis == 0 ? minWidth() : minHeight();
    const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
    const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
    if (alongOtherAxis) {
        const float innerSize = size - (axis == 0 ? _padding.horizontal() : _padding.vertical());
        for (RectTransform* child : _rectChildren) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A flexible child may fill the inner size, others stop at their preferred size, and
            // none goes below its minimum. With size 100, inner size 80, minimum 20 and preferred
            // 50, the result is 80 if flexible and 50 if not. The inner max keeps the upper bound
            // from falling below the lower, which std::clamp requires.
            const float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const Rect r = child->rect();
                const float childSize = axis == 0 ? r.width : r.height;
                SetChildAlongAxisKeepSize(*child, axis, start + (required - childSize) * alignment);
            }
        }
        return;
    }
    float pos = axis == 0 ? _padding.left : _padding.top;
    float flexibleMultiplier = 0;
    const float surplus = size - totalPreferred;
    // Spare room is used in one of two ways: with no flexible child the whole line shifts by the
    // alignment, otherwise the room is split by flexible share. A surplus of 100 over a total of 2
    // gives 50 per unit.
    if (surplus > 0) {
        if (totalFlexible == 0) {
            pos = GetStartOffset(axis, totalPreferred - (axis == 0 ? _padding.horizontal() : _padding.vertical()));
        } else if (totalFlexible > 0) {
            flexibleMultiplier = surplus / totalFlexible;
        }
    }
    // How far children grow from minimum towards preferred size. With totals of 100 and 200 and a
    // size of 150 it is 0.5, so a child with minimum 40 and preferred 80 gets 60. Equal totals are
    // skipped to avoid dividing by zero.
    float minMaxLerp = 0;
    if (totalMin != totalPreferred)
        minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    for (RectTransform* child : _rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const Rect r = child->rect();
            const float own2 = axis == 0 ? r.width : r.height;
            // The child keeps its size and is aligned within its slot: 50 wide in a slot of 80 at
            // alignment 0.5, it moves in by 15.
            SetChildAlongAxisKeepSize(*child, axis, pos + (childSize - own2) * alignment);
        }
        // Advances by the slot, not the child's own size, so expanded slots stay spread out.
        pos += childSize + _spacing;
    }
}

}  // namespace Engine
