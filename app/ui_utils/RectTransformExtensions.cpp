/*
 * Reads and changes the anchors, pivot, position and size of interface elements, and reaches their
 * children as rectangles. The methods are static and keep no state. SetPivotWithSamePosition
 * builds on GetAnchoredPositionWithPivot, and GetChildsRect on GetChildRect.
 */
#include "app/ui_utils/RectTransformExtensions.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"

using Engine::RectTransform;
using Engine::Vector2;

void RectTransformExtensions::CopySizeAndPosition(RectTransform& to, const RectTransform& from) {
    to.SetAnchorMin(from.anchorMin());
    to.SetAnchorMax(from.anchorMax());
    to.SetAnchoredPosition(from.anchoredPosition());
    to.SetPivot(from.pivot());
    const Engine::Rect size = from.rect();
    // The size is set after the anchors because the call works out the size delta from the anchors
    // in force; anchors changed later would change the resulting size.
    to.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.width);
    to.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.height);
}

Vector2 RectTransformExtensions::GetAnchoredPositionWithPivot(const RectTransform& transform) {
    // With a size delta of 100, a pivot of 0.5 and an anchored position of 20, an axis gives 50 -
    // 20 = 30.
    return Vector2::Scale(transform.sizeDelta(), transform.pivot()) - transform.anchoredPosition();
}

void RectTransformExtensions::SetPivotWithSamePosition(RectTransform& transform, Vector2 newPivot) {
    // Taken before the pivot changes, since the value depends on the old one.
    const Vector2 withPivot = GetAnchoredPositionWithPivot(transform);
    const Vector2 size = transform.sizeDelta();
    transform.SetPivot(newPivot);
    // Solves the helper's formula for the position. Continuing its example, a new pivot of 0 gives
    // 0 - 30 = -30, which is where the left edge was before: 20 - 50 = -30.
    transform.SetAnchoredPosition(Vector2::Scale(newPivot, size) - withPivot);
}

Vector2 RectTransformExtensions::GetSizeWithCurrentAnchors(const RectTransform& transform) {
    // Uses the rectangle and not the size delta, which equals the size only when the anchors
    // coincide.
    const Engine::Rect r = transform.rect();
    return {r.xMax() - r.xMin(), r.yMax() - r.yMin()};
}

RectTransform& RectTransformExtensions::GetChildRect(const RectTransform& transform, int index) {
    Engine::Transform& child = transform.GetChild(index);
    // The pointer form of dynamic_cast yields null on a mismatch, which leaves room for an error
    // naming both the child and its parent.
    auto* rect = dynamic_cast<RectTransform*>(&child);
    if (!rect) {
        throw Engine::InvalidCastException("child " + std::to_string(index) + " (\"" + child.gameObject().name() +
                                           "\") of \"" + transform.gameObject().name() + "\" has no RectTransform");
    }
    return *rect;
}

std::vector<RectTransform*> RectTransformExtensions::GetChildsRect(const RectTransform& transform) {
    std::vector<RectTransform*> children;
    const int count = transform.childCount();
    children.reserve(static_cast<std::size_t>(count));
    // One child without a RectTransform makes the whole call throw. The pointers refer to the
    // children themselves, so the caller does not own them.
    for (int i = 0; i < count; ++i) children.push_back(&GetChildRect(transform, i));
    return children;
}

std::array<Engine::Vector3, 4> RectTransformExtensions::GetWorldCorners(const RectTransform& transform) {
    return transform.GetWorldCorners();
}
