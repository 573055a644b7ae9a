#pragma once
// Sizes its own rectangle to what its content asks for (the preferred or minimum
// size of its layout group or text) along the chosen axes, relative to its
// current anchors. A list's content with a vertical layout group and a vertical
// PreferredSize fit grows with its rows, so the scroll view can scroll them.

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/ui/NamedEnumField.h"

namespace Engine {

template <class T>
class TypeBuilder;
class RectTransform;

class ContentSizeFitter : public Component {
    ENGINE_COMPONENT(ContentSizeFitter)

public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit() const { return _horizontalFit; }
    FitMode verticalFit() const { return _verticalFit; }
    void SetHorizontalFit(FitMode value);
    void SetVerticalFit(FitMode value);

    void SetLayoutHorizontal();
    void SetLayoutVertical();

    static void Describe(TypeBuilder<ContentSizeFitter>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Fit(int axis);
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

inline constexpr EnumTexts<ContentSizeFitter::FitMode, 3> kFitModeNames{{
    {ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
    {ContentSizeFitter::FitMode::MinSize, "MinSize"},
    {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"},
}};

template <>
struct FieldTraits<ContentSizeFitter::FitMode> : NamedEnumFieldTraits<ContentSizeFitter::FitMode, kFitModeNames> {};

}  // namespace Engine
