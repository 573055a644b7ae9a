#pragma once
// Lays children out in a row or a column with spacing between them. Along an
// axis whose child size it controls it sets each child's size: the preferred size,
// or more for children with a flexible size (or all children, with force expand)
// when room is left; along other axes children keep their size. With force expand
// off and no flexible children, leftover room is distributed by childAlignment.

#include "engine/ui/LayoutGroup.h"

namespace Engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(HorizontalOrVerticalLayoutGroup)

public:
    float spacing() const { return _spacing; }
    void SetSpacing(float value);
    bool childControlWidth() const { return _childControlWidth; }
    bool childControlHeight() const { return _childControlHeight; }
    bool childForceExpandWidth() const { return _childForceExpandWidth; }
    bool childForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildControlWidth(bool value);
    void SetChildControlHeight(bool value);
    void SetChildForceExpandWidth(bool value);
    void SetChildForceExpandHeight(bool value);

    static void Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& type);

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float _spacing = 0;
    bool _childControlWidth = false;
    bool _childControlHeight = false;
    bool _childForceExpandWidth = false;
    bool _childForceExpandHeight = false;

private:
    void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

}  // namespace Engine
