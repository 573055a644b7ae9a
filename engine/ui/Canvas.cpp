/*
 * Keeps one static list of enabled canvases and works out from it which are roots and in what
 * order they draw. OnEnable and OnDisable maintain the list; RootCanvases filters and sorts it on
 * each call, so there is no sorted copy to go stale. Awake also stores the canvas in its
 * RectTransform's uiParts, and the upward searches for a root read that slot instead of looking up
 * components.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {
namespace {

std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Sibling indices from the scene root down: comparing two of them gives scene order.
std::vector<int> TreePath(const GameObject& object) {
    std::vector<int> path;
    for (const GameObject* o = &object; o && o->parent(); o = o->parent())
        path.push_back(o->parent()->IndexOfChild(*o));
    // Indices were gathered from the object upwards; reversed, they compare from the top: {0, 2}
    // sorts before {1}, and a parent {1} before its child {1, 0}.
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

ENGINE_DEFINE_COMPONENT(Canvas)

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Field("sortingOrder", &Canvas::_sortingOrder);
    type.Field("worldCamera", &Canvas::worldCamera);
}

void Canvas::SetSortingOrder(int order) {
    if (order == _sortingOrder) return;
    _sortingOrder = order;
    UiChangeCounter::Bump();
}

RectTransform* Canvas::rectTransform() const { return UiWalk::AsRect(gameObject()); }

bool Canvas::isRootCanvas() const {
    const RectTransform* rt = rectTransform();
    return rt && rt->IsRootCanvas();
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Each canvas met on the way up overwrites the last, so the topmost wins. The search starts
    // with this canvas as the answer and so never gives null, unlike RootCanvasOf. A disabled
    // canvas still counts, since its slot is emptied only in OnDestroy.
    for (const GameObject* o = gameObject().parent(); o && !o->IsSceneRoot(); o = o->parent()) {
        if (const RectTransform* rt = UiWalk::AsRect(*o); rt && rt->uiParts().canvas) root = rt->uiParts().canvas;
    }
    return root;
}

Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o && !o->IsSceneRoot(); o = o->parent()) {
        if (const RectTransform* rt = UiWalk::AsRect(*o); rt && rt->uiParts().canvas) root = rt->uiParts().canvas;
    }
    return root;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    struct Entry {
        Canvas* canvas;
        std::vector<int> path;
    };
    std::vector<Entry> entries;
    for (Canvas* c : EnabledCanvases()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        entries.push_back(Entry{c, {}});
    }
    // A lone canvas has nothing to be compared with, so its path is not built.
    const bool needPaths = entries.size() > 1;
    if (needPaths) {
        for (auto& e : entries) e.path = TreePath(e.canvas->gameObject());
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->_sortingOrder != b.canvas->_sortingOrder)
            return a.canvas->_sortingOrder < b.canvas->_sortingOrder;
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.canvas);
    return out;
}

void Canvas::ForceUpdateCanvases() { LayoutRebuilder::RebuildDirty(); }

void Canvas::Awake() {
    if (RectTransform* rt = rectTransform()) {
        rt->uiParts().canvas = this;
        rt->MarkChanged();
    } else {
        Log::Warning("Canvas on \"{}\" needs a RectTransform; it draws nothing", gameObject().Path());
    }
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
    UiChangeCounter::Bump();
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
    UiChangeCounter::Bump();
}

void Canvas::OnDestroy() {
    // The list holds raw pointers, so no entry may outlive its canvas; erasing one that OnDisable
    // already removed does nothing.
    std::erase(EnabledCanvases(), this);
    if (RectTransform* rt = rectTransform(); rt && rt->uiParts().canvas == this) {
        rt->uiParts().canvas = nullptr;
        RectTransform::InvalidateAll();
    }
}

}  // namespace Engine
