#pragma once
// A scroll view: the content rectangle moves inside the viewport (the scroll
// view's own rectangle when no viewport is set) along the enabled axes, follows
// the finger while dragged, and afterwards glides on (inertia, slowed by
// decelerationRate per second) or springs back inside the bounds (Elastic), or
// never leaves them (Clamped). Put a RectMask2D on the viewport to clip the rows.
//
//   scroll.content = &contentRect;
//   scroll.vertical = true; scroll.horizontal = false;
//   scroll.SetContentAnchoredPosition({0, 0});      // back to the top
//
// Subclasses (a snapping carousel, linked scroll views) extend the drag handlers
// and the late update and call the base first:
//   void OnEndDrag(PointerEventData& data) override { ScrollRect::OnEndDrag(data); ... }
//   void LateUpdate() override { ScrollRect::LateUpdate(); ... }
// The handlers are public, so a view can pass a gesture on to another view.
// Movement uses the unscaled frame time, so lists scroll while time is frozen.

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/NamedEnumField.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {

template <class T>
class TypeBuilder;
class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect)

public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring-back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Event<Vector2> onValueChanged;    // the normalized position, when the content moved

    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 value) { _velocity = value; }
    bool isDragging() const { return _dragging; }
    void StopMovement() { _velocity = {}; }
    // Moves the content by `delta` as if it had been there all along: a drag in
    // progress and the glide carry on from the new place (what a list does when
    // something above the view changes its height). Raises onValueChanged.
    void ShiftContent(Vector2 delta);

    // 0..1 along each axis: 0 is the left or bottom end, 1 the right or top end.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }

    RectTransform* viewRect() const;
    RectTransform* rectTransform() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    static void Describe(TypeBuilder<ScrollRect>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Moves the content (only along enabled axes).
    virtual void SetContentAnchoredPosition(Vector2 position);
    // How far the content must move to be back inside its bounds.
    Vector2 CalculateOffset(Vector2 delta) const;
    void UpdateBounds();

    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 center() const { return (min + max) * 0.5f; }
        Vector2 size() const { return max - min; }
    };
    Bounds _viewBounds;
    Bounds _contentBounds;

private:
    static float RubberDelta(float overStretching, float viewSize);
    bool LocalCursor(const PointerEventData& data, Vector2& local) const;

    Vector2 _pointerStartLocalCursor;
    Vector2 _contentStartPosition;
    Vector2 _velocity;
    Vector2 _prevPosition;
    bool _dragging = false;
    bool _hasPrev = false;
};

inline constexpr EnumTexts<ScrollRect::MovementType, 3> kMovementTypeNames{{
    {ScrollRect::MovementType::Unrestricted, "Unrestricted"},
    {ScrollRect::MovementType::Elastic, "Elastic"},
    {ScrollRect::MovementType::Clamped, "Clamped"},
}};

template <>
struct FieldTraits<ScrollRect::MovementType> : NamedEnumFieldTraits<ScrollRect::MovementType, kMovementTypeNames> {};

}  // namespace Engine
