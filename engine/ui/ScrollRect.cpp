/*
 * Moves a content rectangle inside a view, by finger, glide or spring-back. The drag handlers
 * record where the finger and the content started and place the content from the total distance
 * moved; LateUpdate then measures the drag's velocity, or, once the finger is up, uses that
 * velocity to glide or spring back. Both paths rest on UpdateBounds, which caches the view and
 * content boxes in the view's local space; CalculateOffset reads those cached boxes, so they must
 * be refreshed first. LateUpdate also compares the content's position with the last one seen to
 * decide when to raise onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"

namespace Engine {
namespace {

// A damped spring step toward target that carries its velocity from call to call; the polynomial
// approximates e^-x. From 0 toward 100 at rest, with smoothTime 0.1 and deltaTime 0.02, omega is
// 20, x is 0.4 and exp about 0.67, so the output is about 6.2 and the velocity about 536.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // A step that would pass the target lands on it with zero velocity, so the spring does not
    // swing back and forth. The division needs a positive deltaTime, which LateUpdate checks
    // before calling.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

ENGINE_DEFINE_COMPONENT(ScrollRect)

void ScrollRect::Describe(TypeBuilder<ScrollRect>& type) {
    type.Field("content", &ScrollRect::content);
    type.Field("viewport", &ScrollRect::viewport);
    type.Field("horizontal", &ScrollRect::horizontal);
    type.Field("vertical", &ScrollRect::vertical);
    type.Field("movementType", &ScrollRect::movementType);
    type.Field("elasticity", &ScrollRect::elasticity);
    type.Field("inertia", &ScrollRect::inertia);
    type.Field("decelerationRate", &ScrollRect::decelerationRate);
}

RectTransform* ScrollRect::rectTransform() const { return UiWalk::AsRect(gameObject()); }

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

void ScrollRect::Awake() {}

// Makes the next LateUpdate only record the position, so a move made while disabled neither raises
// onValueChanged nor counts as velocity.
void ScrollRect::OnEnable() { _hasPrev = false; }

// Ends the drag too: OnDrag then does nothing until a new OnBeginDrag records fresh start points.
void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {};
}

bool ScrollRect::LocalCursor(const PointerEventData& data, Vector2& local) const {
    RectTransform* view = viewRect();
    if (!view) return false;
    local = view->WorldToLocal(data.position);
    return true;
}

// Must run after anything that moves or resizes the view or the content, since the boxes are plain
// copies. Without content the content box is empty.
void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view) return;
    const Rect vr = view->rect();
    _viewBounds = Bounds{vr.position(), vr.position() + vr.size()};
    RectTransform* c = content.Get();
    if (!c) {
        _contentBounds = Bounds{};
        return;
    }
    // Taking the extremes of all four corners in view space gives an upright box even when the
    // content is scaled or rotated.
    const auto corners = c->GetWorldCorners();
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vector3& corner : corners) {
        const Vector2 p = view->WorldToLocal(corner.XY());
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view behaves as if it filled the view, placed by its pivot.
    Vector2 size = mx - mn;
    Vector2 center = (mn + mx) * 0.5f;
    const Vector2 pivot = c->pivot();
    const Vector2 viewSize = _viewBounds.size();
    for (int axis = 0; axis < 2; ++axis) {
        // Growing around the pivot keeps the matching edge in place. In a view from 0 to 100,
        // content from 0 to 60 with pivot 0 has center 30 and excess 40; the center becomes 30 +
        // 20 = 50, so the box is 0 to 100 and needs no correction.
        const float excess = Axis(viewSize, axis) - Axis(size, axis);
        if (excess > 0) {
            SetAxis(center, axis, Axis(center, axis) - excess * (Axis(pivot, axis) - 0.5f));
            SetAxis(size, axis, Axis(viewSize, axis));
        }
    }
    _contentBounds = Bounds{center - size * 0.5f, center + size * 0.5f};
}

// Tests a move of delta without making it. With a view from 0 to 100 and content from -50 to 150,
// a delta of 70 puts the left edge at 20, so the offset is -20. Disabled axes and Unrestricted
// movement give 0, and the 0.001 tolerance keeps rounding errors from counting as overshoot.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = _contentBounds.min;
    Vector2 mx = _contentBounds.max;
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = _viewBounds.max.x - mx.x;
        const float minOffset = _viewBounds.min.x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = _viewBounds.max.y - mx.y;
        const float minOffset = _viewBounds.min.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Turns the overshoot into a smaller visible stretch that approaches viewSize but stays below it.
// In a view of 1000, an overshoot of 100 shows as about 52. The sign is kept, and an empty view
// returns 0 before the division.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * sign;
}

// Raises no event itself; LateUpdate notices the changed position and does so. The bounds are
// refreshed here so that the next CalculateOffset starts from the new place.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position != now) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// OnDrag computes from the start position, so without shifting that too the next drag event would
// undo the move. Because _prevPosition shifts along, LateUpdate sees no change, which is why the
// event is raised here. Unlike SetContentAnchoredPosition, this does not filter out disabled axes.
void ScrollRect::ShiftContent(Vector2 delta) {
    RectTransform* c = content.Get();
    if (!c || delta == Vector2{}) return;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    _contentStartPosition += delta;
    // Not a move of the finger: the velocity must not see it.
    if (_hasPrev) _prevPosition += delta;
    UpdateBounds();
    onValueChanged.Raise(normalizedPosition());
}

// Stops a running glide before any drag has begun.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    _pointerStartLocalCursor = {};
    LocalCursor(data, _pointerStartLocalCursor);
    _contentStartPosition = content->anchoredPosition();
    _dragging = true;
}

// The velocity is left as it is, so LateUpdate can carry on with the glide.
void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

// The position comes from the total distance since OnBeginDrag, not from step to step, so rounding
// errors and resistance do not add up over the drag.
void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !isActiveAndEnabled() || !content) return;
    Vector2 localCursor;
    if (!LocalCursor(data, localCursor)) return;
    UpdateBounds();
    const Vector2 pointerDelta = localCursor - _pointerStartLocalCursor;
    Vector2 position = _contentStartPosition + pointerDelta;
    // Keep the content inside (Clamped) or let it stretch out with resistance (Elastic).
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    // Adding the offset has put the content exactly at the edge. The offset points back inside, so
    // subtracting its damped form lets the content stick out by that reduced amount.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    // Pending layout changes are applied first, so the bounds are measured on the content's new
    // size.
    if (LayoutRebuilder* rebuilder = LayoutRebuilder::Current(); rebuilder && rebuilder->DirtyCount() > 0)
        LayoutRebuilder::RebuildDirty();
    UpdateBounds();
    const float deltaTime = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2{});
    if (deltaTime > 0) {
        if (!_dragging && (offset != Vector2{} || _velocity != Vector2{})) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                float speed = Axis(_velocity, axis);
                // An axis that is out of bounds springs to its edge, while the other axis can
                // still glide. Speeds below 1 unit per second are cut to 0 so that the motion
                // comes to an end.
                if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                    const float from = Axis(position, axis);
                    SetAxis(position, axis, SmoothDamp(from, from + Axis(offset, axis), speed, elasticity, deltaTime));
                    if (std::abs(speed) < 1) speed = 0;
                } else if (inertia) {
                    // The power makes the slowdown independent of the frame rate: at rate 0.135, a
                    // speed of 1000 drops to about 367 after half a second and to 135 after a full
                    // one, however many frames that takes.
                    speed *= std::pow(decelerationRate, deltaTime);
                    if (std::abs(speed) < 1) speed = 0;
                    SetAxis(position, axis, Axis(position, axis) + speed * deltaTime);
                } else {
                    speed = 0;
                }
                SetAxis(_velocity, axis, speed);
            }
            if (movementType == MovementType::Clamped) {
                offset = CalculateOffset(position - c->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (_dragging && inertia && _hasPrev) {
            // Blending evens out jerky finger input: a 0.02 s frame takes 20% of the new velocity,
            // and one of 0.1 s or longer takes all of it. A finger held still feeds in zeros, so
            // the glide fades before release.
            const Vector2 newVelocity = (c->anchoredPosition() - _prevPosition) / deltaTime;
            _velocity = Vector2::Lerp(_velocity, newVelocity, std::min(1.0f, deltaTime * 10));
        }
    }
    // However many moves happened in a frame, they are reported here once. The first pass after
    // enabling only stores the position.
    if (!_hasPrev || c->anchoredPosition() != _prevPosition) {
        if (_hasPrev) onValueChanged.Raise(normalizedPosition());
        _prevPosition = c->anchoredPosition();
        _hasPrev = true;
    }
}

// Refreshes the cached bounds despite being const, so the result matches the current layout.
Vector2 ScrollRect::normalizedPosition() const {
    auto* self = const_cast<ScrollRect*>(this);
    self->UpdateBounds();
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = Axis(_contentBounds.size(), axis);
        const float viewSize = Axis(_viewBounds.size(), axis);
        const float viewMin = Axis(_viewBounds.min, axis);
        const float contentMin = Axis(_contentBounds.min, axis);
        float value;
        // Content that fits has no hidden part to divide by, so it reports one of the two ends.
        if (contentSize <= viewSize + 0.001f) {
            value = viewMin > contentMin ? 1.0f : 0.0f;
        } else {
            // With a view from 0 to 100 and content from -50 to 250, this is 50 / 200 = 0.25.
            value = (viewMin - contentMin) / (contentSize - viewSize);
        }
        SetAxis(result, axis, value);
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = Axis(_contentBounds.size(), axis) - Axis(_viewBounds.size(), axis);
        // The inverse of normalizedPosition: for value 0.25 with 200 units hidden and the view
        // starting at 0, the content's lower edge must lie at -50. Values outside 0..1 are not
        // clamped.
        const float wantedMin = Axis(_viewBounds.min, axis) - Axis(value, axis) * hidden;
        SetAxis(position, axis, Axis(position, axis) + wantedMin - Axis(_contentBounds.min, axis));
    }
    const Vector2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    c->SetAnchoredPosition(position);
    // Without this an earlier glide would carry the content away from the place just set.
    _velocity = {};
    UpdateBounds();
}

}  // namespace Engine
