/*
 * Carries what the concrete layout groups share: loading the padding, collecting the children to
 * place, storing the totals for each axis and turning alignment into positions. Changes of
 * padding, alignment or enabled state go through SetDirty to LayoutRebuilder, which later calls
 * back to calculate and place. Enabled groups are also listed in a registry, so that the rebuilder
 * can compare each rectangle with the size remembered from its last placement.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(LayoutGroup)

void FieldTraits<RectOffset>::Load(const nlohmann::json& value, RectOffset& target, LoadContext& context) {
    const char* expected = "{\"left\", \"right\", \"top\", \"bottom\"} or [left, right, top, bottom]";
    if (value.is_array()) {
        if (value.size() != 4) context.Fail(expected);
        for (const auto& n : value)
            if (!n.is_number()) context.Fail(expected);
        target = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
        return;
    }
    if (!value.is_object()) context.Fail(expected);
    // Built aside and assigned at the end, so a side missing from the object becomes 0 instead of
    // keeping the target's earlier value.
    RectOffset result;
    auto side = [&](const char* name, float& out) {
        if (auto it = value.find(name); it != value.end()) {
            LoadContext::PathScope scope(context, name);
            if (!it->is_number()) context.Fail("a number");
            out = it->get<float>();
        }
    };
    side("left", result.left);
    side("right", result.right);
    side("top", result.top);
    side("bottom", result.bottom);
    target = result;
}

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& type) {
    type.Field("padding", &LayoutGroup::_padding);
    type.Field("childAlignment", &LayoutGroup::_childAlignment);
}

RectTransform* LayoutGroup::rectTransform() const { return UiWalk::AsRect(gameObject()); }

void LayoutGroup::SetDirty() {
    UiChangeCounter::Bump();
    // Placing children during a rebuild must not mark the group again, so no mark is made then.
    if (RectTransform* rt = rectTransform(); rt && !LayoutRebuilder::IsRebuilding())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::SetPadding(RectOffset value) {
    if (value == _padding) return;
    _padding = value;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor value) {
    if (value == _childAlignment) return;
    _childAlignment = value;
    SetDirty();
}

void LayoutGroup::Awake() {
    if (RectTransform* rt = rectTransform()) rt->uiParts().layoutGroup = this;
}

namespace {
std::vector<LayoutGroup*>& Registry() {
    static std::vector<LayoutGroup*> groups;
    return groups;
}
}  // namespace

const std::vector<LayoutGroup*>& LayoutGroup::EnabledGroups() { return Registry(); }

// LayoutRebuilder::OnLayout marks a group whose rectangle differs from this size. A derived group
// has to call it when placing its children, or it would be marked on every layout.
void LayoutGroup::RememberSize() {
    if (RectTransform* rt = rectTransform()) _lastLaidOutSize = rt->rect().size();
}

void LayoutGroup::OnEnable() {
    Registry().push_back(this);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    std::erase(Registry(), this);
    SetDirty();
}

void LayoutGroup::OnDestroy() {
    // Erasing again is harmless when OnDisable has already done it, and it keeps a dead pointer
    // out of the registry.
    std::erase(Registry(), this);
    if (RectTransform* rt = rectTransform(); rt && rt->uiParts().layoutGroup == this)
        rt->uiParts().layoutGroup = nullptr;
}

// Fills the child list that serves both axes, so it has to run before the vertical calculation and
// any placement. The list holds plain pointers and is rebuilt on each pass, leaving out children
// about to be destroyed.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    _rectChildren.clear();
    for (const auto& child : gameObject().children()) {
        RectTransform* rt = UiWalk::AsRect(*child);
        if (!rt || child->IsDestroyPending() || !LayoutUtility::TakesPartInLayout(*rt)) continue;
        _rectChildren.push_back(rt);
    }
}

// Axis 0 is horizontal and 1 vertical; the width and height getters read these same slots.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

// Gives 0, 0.5 or 1, the share of spare room put before the children. Value 5 has column 2 and row
// 1, which gives 1 horizontally and 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(_childAlignment);
    // The alignments go by rows of three: the column is the remainder, the row the whole quotient.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f
                     : static_cast<float>(a / 3) * 0.5f;  // NOLINT(bugprone-integer-division)
}

// For a width of 200, padding 10 left and 20 right and children needing 100, the surplus is 70,
// and centred children start at 10 + 35 = 45. When they need more than there is, the surplus is
// negative, and any alignment but the first moves the start back past the padding. The object must
// have a RectTransform.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float requiredSpace = requiredSpaceWithoutPadding + (axis == 0 ? _padding.horizontal() : _padding.vertical());
    const Rect r = rectTransform()->rect();
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - requiredSpace;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// The inset call sets position and size together, so the child's present size is passed back to it
// unchanged.
void LayoutGroup::SetChildAlongAxisKeepSize(RectTransform& child, int axis, float pos) const {
    const Rect r = child.rect();
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        axis == 0 ? r.width : r.height);
}

}  // namespace Engine
