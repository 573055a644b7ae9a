#pragma once
// Geometry helpers over one element's rectangle.
//
//   RectTransformExtensions::CopySizeAndPosition(companion, element);   // same place, same size
//   RectTransformExtensions::SetPivotWithSamePosition(rect, {0, 1});    // pivot moves, element stays
//   Engine::RectTransform& second = RectTransformExtensions::GetChildRect(list, 1);
//
// CopySizeAndPosition expects both elements under one parent (or parents of the
// same size), since anchors are fractions of the parent.

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

class RectTransformExtensions {
public:
    RectTransformExtensions() = delete;

    // Anchors, anchored position and pivot of `from`, then its width and height
    // relative to the new anchors.
    static void CopySizeAndPosition(Engine::RectTransform& to, const Engine::RectTransform& from);
    // Per axis: size delta x pivot - anchored position.
    static Engine::Vector2 GetAnchoredPositionWithPivot(const Engine::RectTransform& transform);
    // Changes the pivot and shifts the anchored position by size delta x (new - old
    // pivot), which keeps the element in place when its anchors coincide.
    static void SetPivotWithSamePosition(Engine::RectTransform& transform, Engine::Vector2 newPivot);
    // Width and height of the current rectangle.
    static Engine::Vector2 GetSizeWithCurrentAnchors(const Engine::RectTransform& transform);
    // Engine::IndexOutOfRangeException outside 0..childCount-1;
    // Engine::InvalidCastException for a child without a RectTransform.
    static Engine::RectTransform& GetChildRect(const Engine::RectTransform& transform, int index);
    // Every child, in child order (GetChildRect for each index).
    static std::vector<Engine::RectTransform*> GetChildsRect(const Engine::RectTransform& transform);
    // Bottom-left, top-left, top-right, bottom-right, in world units.
    static std::array<Engine::Vector3, 4> GetWorldCorners(const Engine::RectTransform& transform);
};
