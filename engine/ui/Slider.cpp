/*
 * Maps a pointer position to a value in a range and shows that value through the anchors of a fill
 * and a handle. Pointer events become a fraction of the track, then a value, and end in Set, which
 * clamps, stores, redraws and notifies. Changes to the range or direction redraw as well, since
 * they alter the picture even when the value stays the same.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Slider)

void Slider::Describe(TypeBuilder<Slider>& type) {
    type.Base<Selectable>();
    type.Field("fillRect", &Slider::fillRect);
    type.Field("handleRect", &Slider::handleRect);
    type.Field("direction", &Slider::_direction);
    type.Field("minValue", &Slider::_minValue);
    type.Field("maxValue", &Slider::_maxValue);
    type.Field("wholeNumbers", &Slider::_wholeNumbers);
    type.Field("value", &Slider::_value);
    type.Method("SetValue", &Slider::SetValue);
}

// Described fields are bound directly to the members, bypassing the setters, so their rules are
// applied here. The swap comes first because std::clamp requires ordered limits. No event is
// raised.
void Slider::Awake() {
    if (_minValue > _maxValue) std::swap(_minValue, _maxValue);
    _value = ClampValue(_value);
    UpdateVisuals();
}

float Slider::ClampValue(float value) const {
    // NaN compares false with everything and would slip through std::clamp, so it becomes the
    // minimum.
    if (std::isnan(value)) value = _minValue;
    value = std::clamp(value, _minValue, _maxValue);
    if (_wholeNumbers) value = std::round(value);
    return value;
}

void Slider::SetRange(float minimum, float maximum) {
    if (minimum > maximum) throw ArgumentException("a slider's minimum must not exceed its maximum");
    _minValue = minimum;
    _maxValue = maximum;
    Set(_value, true);
    // Set returns early when the value is unchanged, yet its share of the range may differ: 5 is
    // half of 0..10 but a quarter of 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    _wholeNumbers = value;
    Set(_value, true);
}

void Slider::SetDirection(Direction value) {
    if (value == _direction) return;
    _direction = value;
    UpdateVisuals();
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    const float clamped = ClampValue(value);
    // Comparing after clamping means that dragging on past the end raises no repeated events.
    if (clamped == _value) return;
    _value = clamped;
    UpdateVisuals();
    UiChangeCounter::Bump();
    // Raised last, so handlers already see the new value and anchors.
    if (notify) onValueChanged.Raise(_value);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero; it shows as the start of the track.
    if (_maxValue == _minValue) return 0;
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool reverse = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const int axis = (_direction == Direction::BottomToTop || _direction == Direction::TopToBottom) ? 1 : 0;
    // The fill spans the whole parent across the axis and the value's share along it: at n = 0.3
    // it covers 0 to 0.3 left to right, or 0.7 to 1 right to left.
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 aMin{0, 0};
        Vector2 aMax{1, 1};
        if (axis == 0) {
            if (reverse)
                aMin.x = 1 - n;
            else
                aMax.x = n;
        } else {
            if (reverse)
                aMin.y = 1 - n;
            else
                aMax.y = n;
        }
        fill->SetAnchorMin(aMin);
        fill->SetAnchorMax(aMax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Both anchors meet at one point along the axis, so the handle keeps its own size there;
        // its anchors on the other axis are left alone.
        const float at = reverse ? 1 - n : n;
        Vector2 aMin = handle->anchorMin();
        Vector2 aMax = handle->anchorMax();
        if (axis == 0)
            aMin.x = aMax.x = at;
        else
            aMin.y = aMax.y = at;
        handle->SetAnchorMin(aMin);
        handle->SetAnchorMax(aMax);
    }
}

void Slider::UpdateFromPointer(Vector2 screenPosition) {
    // The fill's anchors are fractions of its parent, so measuring there brings the fill's edge
    // under the pointer.
    RectTransform* track = fillRect ? fillRect->parentRectTransform() : rectTransform();
    if (!track) return;
    const Rect r = track->rect();
    const Vector2 local = track->WorldToLocal(screenPosition);
    const int axis = (_direction == Direction::BottomToTop || _direction == Direction::TopToBottom) ? 1 : 0;
    const float span = axis == 0 ? r.width : r.height;
    if (span <= 0) return;
    // On a track 200 wide with r.x = -100, a local x of -40 gives 60 / 200 = 0.3, or 0.7 when
    // reversed. Positions beyond the ends are clamped by SetNormalizedValue.
    float n = axis == 0 ? (local.x - r.x) / span : (local.y - r.y) / span;
    if (_direction == Direction::RightToLeft || _direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    UpdateFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    // Checked on every event, so a slider disabled during a drag stops following the pointer.
    if (!IsInteractable()) return;
    UpdateFromPointer(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

}  // namespace Engine
