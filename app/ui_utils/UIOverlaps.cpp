/*
 * Compares two elements by their world boxes: WorldBox reduces each to left, bottom, width and
 * height, and StrictlyOverlap decides. OverlapsFully repeats that test for the box and its edges.
 */
#include "app/ui_utils/UIOverlaps.h"

UIOverlaps::Box UIOverlaps::WorldBox(const Engine::RectTransform& rectTransform) {
    const auto corners = rectTransform.GetWorldCorners();
    return Box{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

bool UIOverlaps::StrictlyOverlap(const Box& a, const Box& b) {
    return a.right() > b.left && a.left < b.right() && a.top() > b.bottom && a.bottom < b.top();
}

bool UIOverlaps::Overlaps(const Engine::RectTransform& rectTransform1, const Engine::RectTransform& rectTransform2) {
    return StrictlyOverlap(WorldBox(rectTransform1), WorldBox(rectTransform2));
}

bool UIOverlaps::OverlapsFully(const Engine::RectTransform& rectTransform1,
                               const Engine::RectTransform& rectTransform2) {
    const Box a = WorldBox(rectTransform1);
    const Box b = WorldBox(rectTransform2);
    // With a and b both 0..10 on each axis, the whole box passes, but the left edge ends at 0,
    // which is not greater than b.left, so the answer is false.
    const Box parts[5] = {
        a,
        Box{a.left, a.bottom, a.width, 0},      // bottom edge
        Box{a.left, a.bottom, 0, a.height},     // left edge
        Box{a.left, a.top(), a.width, 0},       // top edge
        Box{a.right(), a.bottom, 0, a.height},  // right edge
    };
    for (const Box& part : parts)
        if (!StrictlyOverlap(part, b)) return false;
    return true;
}
