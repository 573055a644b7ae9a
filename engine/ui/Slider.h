#pragma once
// A value between minValue and maxValue (0 and 1 by default) shown by a fill
// rectangle whose anchors span the filled part of its parent. A value outside
// the range is clamped; onValueChanged is raised when the value really changes.
// An interactable slider follows the pointer when pressed or dragged.
//
//   slider.SetValue(0.25f);                 // fill covers the first quarter
//   slider.SetValueWithoutNotify(1.0f);

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/NamedEnumField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Slider : public Selectable,
               public IPointerDownHandler,
               public IDragHandler,
               public IInitializePotentialDragHandler {
    ENGINE_COMPONENT(Slider)

public:
    enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    // ArgumentException when minimum > maximum; the value is clamped to the new range.
    void SetRange(float minimum, float maximum);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool value);
    Direction direction() const { return _direction; }
    void SetDirection(Direction value);

    float value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 within the range.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;

    static void Describe(TypeBuilder<Slider>& type);

protected:
    void Awake() override;

private:
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(Vector2 screenPosition);

    float _minValue = 0;
    float _maxValue = 1;
    float _value = 0;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
};

inline constexpr EnumTexts<Slider::Direction, 4> kSliderDirectionNames{{
    {Slider::Direction::LeftToRight, "LeftToRight"},
    {Slider::Direction::RightToLeft, "RightToLeft"},
    {Slider::Direction::BottomToTop, "BottomToTop"},
    {Slider::Direction::TopToBottom, "TopToBottom"},
}};

template <>
struct FieldTraits<Slider::Direction> : NamedEnumFieldTraits<Slider::Direction, kSliderDirectionNames> {};

}  // namespace Engine
