#pragma once
// The sizes an object asks of the layout along an axis (0 horizontal, 1
// vertical): the largest that its Text, Image and layout group report, replaced
// by its LayoutElement's values of 0 or more. The preferred size is never below
// the minimum.

#include "engine/ui/RectTransform.h"

namespace Engine {

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    // A child that its parent's layout group places: active, and not ignoring layout.
    static bool TakesPartInLayout(const RectTransform& child);
};

}  // namespace Engine
