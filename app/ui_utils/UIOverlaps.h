#pragma once
// Overlap tests between two elements' world boxes (world corner 0 to corner 2; z
// is ignored). Boxes that only touch along an edge do not overlap.
//
//   if (UIOverlaps::Overlaps(dialog, button)) ...
//   if (UIOverlaps::OverlapsFully(icon, card)) ...   // icon strictly inside card

#include "engine/ui/RectTransform.h"

class UIOverlaps {
public:
    UIOverlaps() = delete;

    static bool Overlaps(const Engine::RectTransform& rectTransform1, const Engine::RectTransform& rectTransform2);
    // True only when the box of the first and each of its four edges (as boxes of
    // zero width or height) strictly overlap the second: for boxes of non-negative
    // size, the first lies strictly inside the second.
    static bool OverlapsFully(const Engine::RectTransform& rectTransform1, const Engine::RectTransform& rectTransform2);

    struct Box {
        float left;
        float bottom;
        float width;
        float height;
        float right() const { return left + width; }
        float top() const { return bottom + height; }
    };
    static Box WorldBox(const Engine::RectTransform& rectTransform);
    static bool StrictlyOverlap(const Box& a, const Box& b);
};
