#pragma once
// The base of the layout groups: padding, child alignment, and the sizes the
// group reports for its children (ILayoutElement). A group places its children
// (active ones, in child order, skipping those whose LayoutElement ignores
// layout); it anchors each to its own top-left corner and sets its position,
// and its size along the axes it controls.
//
// Layouts are rebuilt in one pass before drawing (LayoutRebuilder): every setter
// here and every change of a child's size, activation or order marks the group.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

template <class T>
class TypeBuilder;
class RectTransform;

struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Component, public ILayoutElement {
    ENGINE_COMPONENT(LayoutGroup)

public:
    RectOffset padding() const { return _padding; }
    void SetPadding(RectOffset value);
    TextAnchor childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor value);

    // The layout pass, in this order for the whole tree: sizes wanted (children
    // first), then horizontal placement (parents first), then the same vertically.
    virtual void CalculateLayoutInputHorizontal();
    virtual void CalculateLayoutInputVertical() = 0;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    float minWidth() const override { return _totalMin[0]; }
    float preferredWidth() const override { return _totalPreferred[0]; }
    float flexibleWidth() const override { return _totalFlexible[0]; }
    float minHeight() const override { return _totalMin[1]; }
    float preferredHeight() const override { return _totalPreferred[1]; }
    float flexibleHeight() const override { return _totalFlexible[1]; }

    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }

    void SetDirty();

    // Enabled groups of active objects; the layout pass checks whether their
    // rectangles changed size behind their back (a stretched parent, the screen).
    static const std::vector<LayoutGroup*>& EnabledGroups();
    // The size of the rectangle at the last placement of the children.
    Vector2 lastLaidOutSize() const { return _lastLaidOutSize; }

    static void Describe(TypeBuilder<LayoutGroup>& type);

protected:
    LayoutGroup() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
    void SetChildAlongAxisKeepSize(RectTransform& child, int axis, float pos) const;

    void RememberSize();

    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _rectChildren;

private:
    Vector2 _lastLaidOutSize{-1, -1};
    float _totalMin[2] = {0, 0};
    float _totalPreferred[2] = {0, 0};
    float _totalFlexible[2] = {0, 0};
};

template <>
struct FieldTraits<RectOffset> {
    static void Copy(const RectOffset& source, RectOffset& target, const CloneMap&) { target = source; }
    // {"left": L, "right": R, "top": T, "bottom": B} (missing sides are 0) or [L, R, T, B].
    static void Load(const nlohmann::json& value, RectOffset& target, LoadContext& context);
};

}  // namespace Engine
