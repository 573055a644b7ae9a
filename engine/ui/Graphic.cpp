/*
 * Keeps a graphic's colours and registers it in the single graphic slot of its object's
 * RectTransform. Awake claims the slot and OnDestroy gives it up. Colour changes only bump the
 * change counter, while enabling and disabling also mark the layout, since the graphic is a layout
 * element too.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Graphic)

void Graphic::Describe(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::_color);
    type.Field("raycastTarget", &Graphic::_raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return UiWalk::AsRect(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::RootCanvasOf(gameObject()); }

void Graphic::SetColor(Color value) {
    if (value == _color) return;
    _color = value;
    SetVerticesDirty();
}

void Graphic::SetTint(Color value) {
    if (value == _tint) return;
    _tint = value;
    SetVerticesDirty();
}

void Graphic::SetRaycastTarget(bool value) { _raycastTarget = value; }

void Graphic::SetLayoutDirty() {
    UiChangeCounter::Bump();
    // During a rebuild nothing is marked, so changes made by the layout pass do not request
    // another; the counter is bumped regardless.
    if (RectTransform* rt = rectTransform(); rt && !LayoutRebuilder::IsRebuilding())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void Graphic::SetVerticesDirty() { UiChangeCounter::Bump(); }

void Graphic::Awake() {
    RectTransform* rt = rectTransform();
    if (!rt) {
        Log::Warning("{} on \"{}\" needs a RectTransform; it is neither drawn nor hit", GetTypeInfo().name,
                     gameObject().Path());
        return;
    }
    if (rt->uiParts().graphic && rt->uiParts().graphic != this) {
        Log::Warning("\"{}\" has two graphics; only the first is drawn", gameObject().Path());
        return;
    }
    rt->uiParts().graphic = this;
}

void Graphic::OnEnable() { SetLayoutDirty(); }

void Graphic::OnDisable() { SetLayoutDirty(); }

void Graphic::OnDestroy() {
    // A second graphic turned away in Awake must not clear the slot of the first.
    if (RectTransform* rt = rectTransform(); rt && rt->uiParts().graphic == this) rt->uiParts().graphic = nullptr;
}

}  // namespace Engine
