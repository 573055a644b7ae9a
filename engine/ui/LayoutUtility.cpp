#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {
namespace {

enum class Kind { Min, Preferred, Flexible };

// One of the six sizes of an element; `missing` when a switch value has none.
template <class Element>
float Read(const Element& e, Kind kind, int axis, float missing) {
    switch (kind) {
        case Kind::Min:
            return axis == 0 ? e.minWidth() : e.minHeight();
        case Kind::Preferred:
            return axis == 0 ? e.preferredWidth() : e.preferredHeight();
        case Kind::Flexible:
            return axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
    }
    return missing;
}

// A LayoutElement's own value (0 or more) wins; otherwise the largest that the
// graphic and the layout group report; 0 when none has an opinion.
float Property(const RectTransform& rect, Kind kind, int axis) {
    const RectTransform::UiParts& parts = rect.uiParts();
    if (const LayoutElement* le = parts.layoutElement; le && le->isActiveAndEnabled()) {
        const float v = Read(*le, kind, axis, -1);
        if (v >= 0) return v;
    }
    float best = 0;
    if (const Graphic* g = parts.graphic; g && g->isActiveAndEnabled()) best = std::max(best, Read(*g, kind, axis, 0));
    if (const LayoutGroup* lg = parts.layoutGroup; lg && lg->isActiveAndEnabled())
        best = std::max(best, Read(*lg, kind, axis, 0));
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) { return Property(rect, Kind::Min, axis); }

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    // Each kind is resolved on its own, so a LayoutElement minimum of 80 lifts a text's preferred
    // 50 to 80.
    return std::max(Property(rect, Kind::Min, axis), Property(rect, Kind::Preferred, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Property(rect, Kind::Flexible, axis);
}

bool LayoutUtility::TakesPartInLayout(const RectTransform& child) {
    if (!child.gameObject().activeInHierarchy()) return false;
    const LayoutElement* le = child.uiParts().layoutElement;
    // ignoreLayout counts only while its LayoutElement is enabled.
    return !(le && le->isActiveAndEnabled() && le->ignoreLayout());
}

}  // namespace Engine
