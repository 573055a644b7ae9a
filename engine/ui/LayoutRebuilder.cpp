#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {
namespace {

LayoutRebuilder* s_current = nullptr;

LayoutGroup* EnabledGroup(const RectTransform& rt) {
    LayoutGroup* g = rt.uiParts().layoutGroup;
    return g && g->isActiveAndEnabled() ? g : nullptr;
}

ContentSizeFitter* EnabledFitter(const RectTransform& rt) {
    ContentSizeFitter* f = rt.uiParts().fitter;
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

bool IsLayoutElement(const RectTransform& rt) {
    const auto& parts = rt.uiParts();
    if (parts.graphic && parts.graphic->isActiveAndEnabled()) return true;
    if (parts.layoutElement && parts.layoutElement->isActiveAndEnabled()) return true;
    return EnabledGroup(rt) != nullptr;
}

// Sizes wanted, children before parents. A subtree without layout elements is
// skipped: groups deeper down are roots of their own.
template <class F>
void Calculate(RectTransform& rt, F&& action) {
    if (!rt.gameObject().activeInHierarchy() || !IsLayoutElement(rt)) return;
    for (const auto& child : rt.gameObject().children()) {
        if (RectTransform* c = UiWalk::AsRect(*child)) Calculate(*c, action);
    }
    if (LayoutGroup* g = EnabledGroup(rt)) action(*g);
}

// Placement, parents before children: a fitter sizes its own object first, then a
// group places the children in that size.
template <class FitterAction, class GroupAction>
void Control(RectTransform& rt, FitterAction&& fit, GroupAction&& place) {
    if (!rt.gameObject().activeInHierarchy()) return;
    ContentSizeFitter* f = EnabledFitter(rt);
    LayoutGroup* g = EnabledGroup(rt);
    if (!f && !g) return;
    if (f) fit(*f);
    if (g) place(*g);
    for (const auto& child : rt.gameObject().children()) {
        if (RectTransform* c = UiWalk::AsRect(*child)) Control(*c, fit, place);
    }
}

bool IsController(const RectTransform& rt) { return EnabledGroup(rt) || EnabledFitter(rt); }

}  // namespace

LayoutRebuilder::LayoutRebuilder() : _previous(s_current) { s_current = this; }

LayoutRebuilder::~LayoutRebuilder() {
    if (s_current == this) s_current = _previous;
}

LayoutRebuilder* LayoutRebuilder::Current() { return s_current; }

void LayoutRebuilder::Rebuild(RectTransform& root) {
    ++s_rebuilding;
    try {
        Calculate(root, [](LayoutGroup& g) { g.CalculateLayoutInputHorizontal(); });
        Control(
            root, [](ContentSizeFitter& f) { f.SetLayoutHorizontal(); },
            [](LayoutGroup& g) { g.SetLayoutHorizontal(); });
        Calculate(root, [](LayoutGroup& g) { g.CalculateLayoutInputVertical(); });
        Control(
            root, [](ContentSizeFitter& f) { f.SetLayoutVertical(); }, [](LayoutGroup& g) { g.SetLayoutVertical(); });
    } catch (...) {
        --s_rebuilding;
        throw;
    }
    --s_rebuilding;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    Rebuild(root);
    UiChangeCounter::Bump();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    if (!s_current || s_rebuilding > 0) return;
    if (!rect.gameObject().activeInHierarchy()) return;
    // The root is the highest object of an unbroken chain of groups above the change.
    RectTransform* root = nullptr;
    if (IsController(rect)) root = &rect;
    RectTransform* parent = rect.parentRectTransform();
    if (!root) {
        if (!parent || !EnabledGroup(*parent)) return;
        root = parent;
        parent = parent->parentRectTransform();
    }
    while (parent && EnabledGroup(*parent)) {
        root = parent;
        parent = parent->parentRectTransform();
    }
    for (const auto& dirty : s_current->_dirty)
        if (dirty.Get() == root) return;
    s_current->_dirty.emplace_back(root);
}

void LayoutRebuilder::RebuildDirty() {
    if (!s_current) return;
    // Rebuilding may mark more (a text that wraps differently); a few rounds settle it.
    for (int round = 0; round < 4 && !s_current->_dirty.empty(); ++round) {
        std::vector<Ref<RectTransform>> batch;
        batch.swap(s_current->_dirty);
        // Parents first, so a child root rebuilt after its parent sees the parent's sizes.
        for (auto& ref : batch) {
            RectTransform* rt = ref.Get();
            if (!rt || !rt->gameObject().activeInHierarchy()) continue;
            Rebuild(*rt);
        }
        UiChangeCounter::Bump();
    }
}

void LayoutRebuilder::OnLayout() {
    // A group whose rectangle was resized from above (a stretched parent, the
    // screen) without a setter of its own lays its children out again.
    for (LayoutGroup* g : LayoutGroup::EnabledGroups()) {
        RectTransform* rt = g->rectTransform();
        if (rt && rt->rect().size() != g->lastLaidOutSize()) MarkLayoutForRebuild(*rt);
    }
    RebuildDirty();
}

}  // namespace Engine
