#pragma once
// The transform of every interface object: a rectangle placed in its parent's
// rectangle by anchors, a pivot, an anchored position and a size delta. Canvas
// units, origin bottom-left, y up.
//
//   GameObject& panel = scene.CreateObject<Engine::RectTransform>("Panel", &canvasObject);
//   auto& rt = *panel.GetTransform<Engine::RectTransform>();
//   rt.SetAnchorMin({0, 0}); rt.SetAnchorMax({1, 1});        // stretch over the parent...
//   rt.SetSizeDelta({-40, -40});                               // ...less 20 on each side
//   rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 300);
//   auto corners = rt.GetWorldCorners();   // bottom-left, top-left, top-right, bottom-right
//
// Definitions (as in common engines):
// - anchorMin/anchorMax are fractions of the parent's rectangle; the anchor
//   rectangle spans them. sizeDelta = own size - anchor rectangle size.
// - pivot is a fraction of the own rectangle; the object's position is its pivot.
// - anchoredPosition is the pivot's offset from the anchor reference point (the
//   point of the anchor rectangle at the pivot's fractions).
// - rect() is the own rectangle relative to the pivot: x = -pivot.x * width.
// - World space is canvas space: a root canvas covers (0, 0)..(Screen::width(),
//   Screen::height()) at scale 1 whatever its own fields say. A RectTransform at
//   the scene root is placed in the screen rectangle; one under a plain Transform
//   gets a rectangle of size 0 at that transform's position.
// - localScale scales the object and its children about its pivot. Write it with
//   SetLocalScale (or call MarkChanged after writing the field) so the UI notices.
//   localPosition.x/y are not used by a RectTransform (anchoredPosition replaces
//   them); localPosition.z is kept.
//
// Every setter that changes a value marks the layout above for rebuilding and
// bumps UiChangeCounter. Rectangles are computed lazily and cached; a cache knows
// when its parent changed.

#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask2D;
class ScrollRect;

class RectTransform : public Transform {
    ENGINE_COMPONENT(RectTransform)

public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    Vector2 pivot() const { return _pivot; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetPivot(Vector2 value);
    void SetLocalScale(Vector3 value);

    // The corners of the own rectangle relative to the anchor rectangle's corners.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // The own rectangle relative to the pivot, in local (unscaled) units.
    Rect rect() const;
    // The parent's rectangle that the anchors refer to, relative to the parent's pivot.
    Rect parentRect() const;

    // Makes the size along an axis `size`, relative to the current anchors (the
    // size delta absorbs the anchors' span), keeping the pivot where it is.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the object to one edge of the parent and places it `inset` from that
    // edge with the given size (what layout groups do to their children).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in local units relative to the pivot, and in world (canvas) units, in
    // the order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The axis-aligned world rectangle (corner 0 to corner 2): where the object is on
    // screen, in canvas units. The script driver taps its centre.
    Rect worldRect() const;

    // World position of the pivot, and the position of the pivot in the parent's
    // space (relative to the parent's pivot).
    Vector3 position() const override;
    void SetPosition(Vector3 world) override;
    Vector2 localPivotPosition() const;

    // Keeps the world position (and world scale) when worldPositionStays; otherwise
    // keeps the anchors, anchored position and size delta, so the object takes its
    // place in the new parent's layout.
    void SetParent(Transform* newParent, bool worldPositionStays = true) override;

    // Converts a world (canvas) point into this rectangle's local space (relative to
    // the pivot), and back.
    Vector2 WorldToLocal(Vector2 world) const;
    Vector2 LocalToWorld(Vector2 local) const;

    // Tells the UI that something behind the setters changed (a localScale written
    // directly): caches are dropped, the layout above is marked, the renderer redraws.
    void MarkChanged();

    // The interface components on this object, registered by them when they wake
    // and cleared when they go. For the raycaster, the draw walk and the layout
    // pass, which must not search components on every frame.
    struct UiParts {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        CanvasGroup* canvasGroup = nullptr;
        RectMask2D* mask = nullptr;
        LayoutGroup* layoutGroup = nullptr;
        ContentSizeFitter* fitter = nullptr;
        LayoutElement* layoutElement = nullptr;
    };
    const UiParts& uiParts() const { return _parts; }
    UiParts& uiParts() { return _parts; }

    // The RectTransform of an object's parent, or nullptr.
    RectTransform* parentRectTransform() const;

    // True for a canvas with no canvas above it: it covers the screen.
    bool IsRootCanvas() const;

    // Grows whenever something changes every cache at once (the screen, canvases).
    static void InvalidateAll();

    // The draw walk skips a subtree whose bounds (the union of the rectangles of the
    // object and of every active RectTransform below it) lie wholly outside the
    // screen or the mask above it: a graphic is drawn only where its rectangle
    // meets the clip, so nothing of such a subtree would be drawn. Bounds are cached
    // with the rectangles: a setter marks the object (a move marks only its parent)
    // and the objects above it, so a still tree is never measured again. Turning
    // culling off for an object makes the walk always enter it (and the objects
    // above it), for whatever reads the walk beyond the rectangles.
    bool cullsSubtree() const { return _cullsSubtree; }
    void SetCullsSubtree(bool value);

    static void Describe(TypeBuilder<RectTransform>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnHierarchyChanged() override;

private:
    friend class UiWalk;

    struct Cache {
        std::uint64_t globalEpoch = 0;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;
        const void* parentObject = nullptr;   // the parent GameObject
        std::uint64_t parentId = 0;           // its instance id: addresses may be reused
        RectTransform* parentRect = nullptr;  // the parent's RectTransform, if any
        Rect rect;                            // own rectangle relative to the pivot
        Rect parentRectangle;                 // the parent's rectangle the anchors refer to
        Vector2 localPivot;                   // pivot position relative to the parent's pivot
        bool rootCanvas = false;
        bool dirty = true;
    };

    struct Bounds {
        Rect local;  // relative to the pivot, in local (unscaled) units
        std::uint64_t stamp = 0;
        std::uint64_t globalEpoch = 0;
        bool dirty = true;
        bool unbounded = false;  // something below cannot be culled
    };

    // The subtree's bounds; the own cache must be current.
    const Bounds& SubtreeBounds() const;
    // Marks `from` and the objects above it: their bounds are measured again when next asked.
    static void MarkBoundsDirty(RectTransform* from);

    // Brings the cache up to date, validating the parents first.
    const Cache& Validate() const;
    // Brings the cache up to date when the parent's cache is known to be current.
    const Cache& ValidateWithParent(RectTransform* parentRect, const void* parentObject) const;
    void Recompute(RectTransform* parentRect, const void* parentObject) const;
    void Changed(bool sizeChanged);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    Vector2 _pivot{0.5f, 0.5f};
    UiParts _parts;
    mutable Cache _cache;
    mutable Bounds _bounds;
    // The parent's RectTransform while this one is enabled (null otherwise): the
    // objects whose bounds hold this one's.
    RectTransform* _boundsParent = nullptr;
    bool _cullsSubtree = true;
    static inline std::uint64_t s_globalEpoch = 1;
    static inline std::uint64_t s_nextStamp = 1;
};

}  // namespace Engine
