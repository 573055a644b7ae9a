/*
 * Sets the size of its own rectangle from what LayoutUtility reports for it, one axis at a time.
 * Changing a fit mode or enabling the component only marks the rectangle for a layout rebuild; the
 * size is written when SetLayoutHorizontal and SetLayoutVertical are called. Awake stores the
 * fitter in the rectangle's uiParts, and OnDestroy takes it out again.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(ContentSizeFitter)

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& type) {
    type.Field("horizontalFit", &ContentSizeFitter::_horizontalFit);
    type.Field("verticalFit", &ContentSizeFitter::_verticalFit);
}

void ContentSizeFitter::SetHorizontalFit(FitMode value) {
    if (value == _horizontalFit) return;
    _horizontalFit = value;
    if (RectTransform* rt = UiWalk::AsRect(gameObject())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::SetVerticalFit(FitMode value) {
    if (value == _verticalFit) return;
    _verticalFit = value;
    if (RectTransform* rt = UiWalk::AsRect(gameObject())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? _horizontalFit : _verticalFit;
    // An Unconstrained axis returns before anything is measured, so its size stays as the anchors
    // or other code left it.
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = UiWalk::AsRect(gameObject());
    if (!rt) return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

void ContentSizeFitter::Awake() {
    if (RectTransform* rt = UiWalk::AsRect(gameObject())) rt->uiParts().fitter = this;
}

void ContentSizeFitter::OnEnable() {
    if (RectTransform* rt = UiWalk::AsRect(gameObject())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// No layout is requested here: the last fitted size stays, and only the change counter moves.
void ContentSizeFitter::OnDisable() { UiChangeCounter::Bump(); }

void ContentSizeFitter::OnDestroy() {
    // The slot is emptied only while it still names this fitter, so one registered later on the
    // same object keeps its place.
    if (RectTransform* rt = UiWalk::AsRect(gameObject()); rt && rt->uiParts().fitter == this)
        rt->uiParts().fitter = nullptr;
}

}  // namespace Engine
