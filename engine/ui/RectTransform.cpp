/*
 * Turns anchors, pivot, position and size into rectangles on demand and caches them until
 * something they depend on changes. Setters store a value and mark what it affects. Queries go
 * through Validate, which brings the parents up to date first and then lets Recompute derive a
 * stale rectangle from the parent's. A parent whose rectangle changed gets a new stamp, which
 * makes its children stale, while the shared epoch makes every cache stale at once. SubtreeBounds
 * builds on current caches but has its own dirty flag. World coordinates come from UiWalk frames,
 * which are read only after validation.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(RectTransform)

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
    type.Base<Transform>();
    // The names bind directly to the members, so a value written through them runs no setter and
    // marks nothing; Awake and OnEnable mark the cache themselves.
    type.Field("anchorMin", &RectTransform::_anchorMin);
    type.Field("anchorMax", &RectTransform::_anchorMax);
    type.Field("anchoredPosition", &RectTransform::_anchoredPosition);
    type.Field("sizeDelta", &RectTransform::_sizeDelta);
    type.Field("pivot", &RectTransform::_pivot);
}

// Costs the same for any number of objects: each cache and bounds compares its saved epoch with
// this one when next used.
void RectTransform::InvalidateAll() { ++s_globalEpoch; }

void RectTransform::MarkBoundsDirty(RectTransform* from) {
    // A dirty object's parents are dirty already: the climb stops at the first one.
    for (RectTransform* r = from; r && !r->_bounds.dirty; r = r->_boundsParent) r->_bounds.dirty = true;
}

void RectTransform::SetCullsSubtree(bool value) {
    if (value == _cullsSubtree) return;
    _cullsSubtree = value;
    // The flag is part of the cached unbounded result, here and in the objects above, so all of
    // them must be measured again.
    _bounds.dirty = true;
    MarkBoundsDirty(_boundsParent);
    UiChangeCounter::Bump();
}

const RectTransform::Bounds& RectTransform::SubtreeBounds() const {
    // A matching stamp shows that the own rectangle is still the one measured. Changes further
    // down do not touch this stamp and arrive through the dirty flag.
    if (!_bounds.dirty && _bounds.stamp == _cache.stamp && _bounds.globalEpoch == s_globalEpoch) return _bounds;
    Rect all = _cache.rect;
    bool unbounded = !_cullsSubtree;
    auto* self = const_cast<RectTransform*>(this);
    for (const auto& child : gameObject().children()) {
        if (unbounded) break;
        if (!child->activeInHierarchy()) continue;
        RectTransform* crt = UiWalk::AsRect(*child);
        if (!crt) continue;
        // This object's cache is current, so the child compares itself with it directly instead of
        // climbing to the top again.
        const Cache& c = crt->ValidateWithParent(self, &gameObject());
        const Bounds& below = crt->SubtreeBounds();
        // A canvas of its own is placed on the screen, not in this rectangle.
        if (c.rootCanvas || below.unbounded) {
            unbounded = true;
            break;
        }
        // The child's bounds are unscaled and relative to its own pivot. This frame carries them
        // into this object's local space; this object's own scale is applied one level up.
        const Vector2 at = c.localPivot + crt->_anchoredPosition;
        const UiWalk::Frame placed{Vector3(at.x, at.y, 0), crt->localScale};
        all = UiWalk::Union(all, UiWalk::WorldRect(placed, below.local));
    }
    // When unbounded is set the loop may have stopped early, so local can lack children and means
    // nothing until unbounded has been checked.
    _bounds.local = all;
    _bounds.unbounded = unbounded;
    _bounds.stamp = _cache.stamp;
    _bounds.globalEpoch = s_globalEpoch;
    _bounds.dirty = false;
    return _bounds;
}

// Pass true for anything that alters the rectangle or its reference point, anchors and pivot
// included. During a rebuild no new layout request is made, so sizes written by the running layout
// do not queue another one.
void RectTransform::Changed(bool sizeChanged) {
    if (sizeChanged) _cache.dirty = true;
    // A move changes where this subtree lies in its parent, not the subtree itself.
    if (sizeChanged) _bounds.dirty = true;
    MarkBoundsDirty(_boundsParent);
    UiChangeCounter::Bump();
    if (sizeChanged && !LayoutRebuilder::IsRebuilding()) LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// Heavier than a setter: the epoch makes every RectTransform recompute at its next use, and layout
// is marked even during a rebuild. Rectangles that come out equal keep their stamps.
void RectTransform::MarkChanged() {
    _cache.dirty = true;
    _bounds.dirty = true;
    MarkBoundsDirty(_boundsParent);
    InvalidateAll();
    UiChangeCounter::Bump();
    LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void RectTransform::SetAnchorMin(Vector2 value) {
    // Writing an equal value is free in all these setters: no redraw, no layout request.
    if (value == _anchorMin) return;
    _anchorMin = value;
    Changed(true);
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (value == _anchorMax) return;
    _anchorMax = value;
    Changed(true);
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (value == _anchoredPosition) return;
    _anchoredPosition = value;
    // Moving does not change any rectangle, so no cache and no layout is touched.
    Changed(false);
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (value == _sizeDelta) return;
    _sizeDelta = value;
    Changed(true);
}

void RectTransform::SetPivot(Vector2 value) {
    if (value == _pivot) return;
    _pivot = value;
    // The rectangle is stored relative to the pivot, so it changes although the size does not: at
    // width 100, moving pivot.x from 0.5 to 0 moves rect().x from -50 to 0.
    Changed(true);
}

void RectTransform::SetLocalScale(Vector3 value) {
    if (value == localScale) return;
    localScale = value;
    // The own rectangle and bounds are kept unscaled, so they stay valid; only the bounds above
    // contain the scaled result.
    MarkBoundsDirty(_boundsParent);
    UiChangeCounter::Bump();
}

Vector2 RectTransform::offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::offsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 offset = value - (_anchoredPosition - Vector2::Scale(_sizeDelta, _pivot));
    SetSizeDelta(_sizeDelta - offset);
    SetAnchoredPosition(_anchoredPosition + Vector2::Scale(offset, Vector2::One() - _pivot));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    // The offset is taken before either setter runs, because both change the values it is computed
    // from. Position moves by the pivot's share, which holds the lower-left corner still.
    const Vector2 offset = value - (_anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot));
    SetSizeDelta(_sizeDelta + offset);
    SetAnchoredPosition(_anchoredPosition + Vector2::Scale(offset, _pivot));
}

RectTransform* RectTransform::parentRectTransform() const {
    GameObject* p = gameObject().parent();
    if (!p || p->IsSceneRoot()) return nullptr;
    // Reuses the cached answer, even when it is null for a plain parent. The id must match too,
    // since a new object can occupy a freed one's address.
    if (p == _cache.parentObject && p->instanceId() == _cache.parentId) return _cache.parentRect;
    return p->GetTransform<RectTransform>();
}

const RectTransform::Cache& RectTransform::Validate() const {
    GameObject* p = gameObject().parent();
    RectTransform* parentRect = nullptr;
    if (p && !p->IsSceneRoot()) {
        const bool known = p == _cache.parentObject && p->instanceId() == _cache.parentId;
        parentRect = known ? _cache.parentRect : p->GetTransform<RectTransform>();
        // The parent comes first because its stamp is compared next; an outdated stamp would let
        // this cache pass as current.
        if (parentRect) parentRect->Validate();
    }
    return ValidateWithParent(parentRect, p);
}

const RectTransform::Cache& RectTransform::ValidateWithParent(RectTransform* parentRect,
                                                              const void* parentObject) const {
    // Stamps are handed out from 1, so 0 can stand for having no parent rectangle.
    const std::uint64_t parentStamp = parentRect ? parentRect->_cache.stamp : 0;
    const auto* parent = static_cast<const GameObject*>(parentObject);
    const std::uint64_t parentId = parent ? parent->instanceId() : 0;
    if (!_cache.dirty && _cache.globalEpoch == s_globalEpoch && _cache.parentObject == parentObject &&
        _cache.parentId == parentId && _cache.parentStamp == parentStamp) {
        return _cache;
    }
    Recompute(parentRect, parentObject);
    return _cache;
}

void RectTransform::Recompute(RectTransform* parentRect, const void* parentObject) const {
    const auto* p = static_cast<const GameObject*>(parentObject);
    Rect pr;
    if (parentRect) {
        pr = parentRect->_cache.rect;
    } else if (!p || p->IsSceneRoot()) {
        pr = Rect{0, 0, Screen::width(), Screen::height()};
    } else {
        pr = Rect{0, 0, 0, 0};
    }
    // A canvas added or removed higher up need not change any rectangle or stamp, so this flag is
    // refreshed through the epoch or the dirty flag.
    bool root = false;
    if (_parts.canvas) {
        root = true;
        for (const RectTransform* up = parentRect; up; up = up->parentRectTransform()) {
            if (up->_parts.canvas) {
                root = false;
                break;
            }
        }
    }
    Rect own;
    Vector2 reference;
    if (root) {
        // A root canvas covers the screen whatever its fields say.
        const float w = Screen::width();
        const float h = Screen::height();
        own = Rect{-_pivot.x * w, -_pivot.y * h, w, h};
        reference = Vector2{_pivot.x * w, _pivot.y * h};
    } else {
        // For a parent of 800 x 600 with a centred pivot, anchors 0 to 1 and sizeDelta -40, aMin
        // is (-400, -300) and aMax (400, 300). The size becomes 760 x 560, the own rectangle
        // starts at (-380, -280) and the reference point is (0, 0).
        const Vector2 parentMin = pr.position();
        const Vector2 parentSize = pr.size();
        const Vector2 aMin = parentMin + Vector2::Scale(parentSize, _anchorMin);
        const Vector2 aMax = parentMin + Vector2::Scale(parentSize, _anchorMax);
        const Vector2 size = (aMax - aMin) + _sizeDelta;
        own = Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
        reference = aMin + Vector2::Scale(aMax - aMin, _pivot);
    }
    // Stamp 0 means never computed, so the first result gets a stamp even if it equals the default
    // rectangle. localPivot is not compared, because children derive from the rectangle alone.
    const bool same = _cache.stamp != 0 && own == _cache.rect;
    _cache.globalEpoch = s_globalEpoch;
    _cache.parentObject = parentObject;
    _cache.parentId = p ? p->instanceId() : 0;
    _cache.parentRect = parentRect;
    _cache.parentStamp = parentRect ? parentRect->_cache.stamp : 0;
    _cache.parentRectangle = pr;
    _cache.rect = own;
    _cache.localPivot = reference;
    _cache.rootCanvas = root;
    _cache.dirty = false;
    // Children compare this stamp; an unchanged rectangle keeps their caches.
    if (!same) _cache.stamp = s_nextStamp++;
}

Rect RectTransform::rect() const { return Validate().rect; }

Rect RectTransform::parentRect() const { return Validate().parentRectangle; }

bool RectTransform::IsRootCanvas() const { return _parts.canvas && Validate().rootCanvas; }

Vector2 RectTransform::localPivotPosition() const {
    const Cache& c = Validate();
    // A root canvas ignores its anchored position, as it ignores its other placement fields.
    if (c.rootCanvas) return c.localPivot;
    return c.localPivot + _anchoredPosition;
}

using Frame = UiWalk::Frame;

Vector3 RectTransform::position() const {
    Validate();
    return UiWalk::FrameOfValidated(*this).position;
}

void RectTransform::SetPosition(Vector3 world) {
    const Cache& c = Validate();
    if (c.rootCanvas) return;  // a root canvas stays over the screen
    Frame parent{Vector3(0, 0, 0), Vector3::One()};
    if (c.parentRect) {
        parent = UiWalk::FrameOfValidated(*c.parentRect);
    } else if (const auto* p = static_cast<const GameObject*>(c.parentObject); p && !p->IsSceneRoot()) {
        parent = Frame{p->transform().position(), p->transform().lossyScale()};
    }
    // A parent scale of 0 cannot be inverted; the undivided difference is used so that no infinity
    // reaches the fields.
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    const Vector2 local{divide(world.x - parent.position.x, parent.scale.x),
                        divide(world.y - parent.position.y, parent.scale.y)};
    localPosition.z = divide(world.z - parent.position.z, parent.scale.z);
    // Undoes localPivotPosition: with the parent at x 50 and scale 2, world x 250 is local 100,
    // and a reference point at 30 leaves an anchored x of 70.
    SetAnchoredPosition(local - c.localPivot);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = Validate().rect;
    const Frame f = UiWalk::FrameOfValidated(*this);
    auto at = [&](float x, float y) {
        return Vector3(f.position.x + f.scale.x * x, f.position.y + f.scale.y * y, f.position.z);
    };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

Rect RectTransform::worldRect() const {
    // Corners 0 and 2 are opposite ones, bottom-left and top-right, so their difference gives both
    // extents.
    const auto corners = GetWorldCorners();
    return Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
    Validate();
    const Frame f = UiWalk::FrameOfValidated(*this);
    // Here a zero scale yields 0, the pivot itself, since all local points collapse onto it.
    auto divide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {divide(world.x - f.position.x, f.scale.x), divide(world.y - f.position.y, f.scale.y)};
}

Vector2 RectTransform::LocalToWorld(Vector2 local) const {
    Validate();
    const Frame f = UiWalk::FrameOfValidated(*this);
    return {f.position.x + f.scale.x * local.x, f.position.y + f.scale.y * local.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect pr = parentRect();
    const float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 delta = _sizeDelta;
    if (i == 0) {
        // Under an 800 wide parent, anchors 0.25 to 0.75 span 400, so a requested width of 300
        // stores a delta of -100.
        delta.x = size - parentSize * (_anchorMax.x - _anchorMin.x);
    } else {
        delta.y = size - parentSize * (_anchorMax.y - _anchorMin.y);
    }
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    Vector2 aMin = _anchorMin;
    Vector2 aMax = _anchorMax;
    Vector2 delta = _sizeDelta;
    Vector2 position = _anchoredPosition;
    if (axis == 0) {
        // Both anchors meet at the edge, so the span is 0 and sizeDelta is the size itself. For
        // the right edge with inset 10, size 100 and pivot 0.25 the position is -85, which puts
        // the right side at -85 + 75 = -10.
        aMin.x = aMax.x = anchor;
        delta.x = size;
        position.x = end ? (-inset - size * (1 - _pivot.x)) : (inset + size * _pivot.x);
    } else {
        aMin.y = aMax.y = anchor;
        delta.y = size;
        position.y = end ? (-inset - size * (1 - _pivot.y)) : (inset + size * _pivot.y);
    }
    SetAnchorMin(aMin);
    SetAnchorMax(aMax);
    SetSizeDelta(delta);
    SetAnchoredPosition(position);
}

void RectTransform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    // A null parent means the scene's root object, or no parent at all when the object is in no
    // scene.
    GameObject* target = newParent ? &newParent->gameObject() : (self.scene() ? &self.scene()->Root() : nullptr);
    if (target == self.parent()) return;
    Vector3 world;
    Vector3 worldScale;
    if (worldPositionStays) {
        // The world frame has to be read before the move, because afterwards it would be derived
        // from the new parent.
        Validate();
        const Frame f = UiWalk::FrameOfValidated(*this);
        world = f.position;
        worldScale = f.scale;
    }
    // The old parent must be marked now; after the move parentRectTransform returns the new one.
    if (RectTransform* old = parentRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*old);
    Transform::SetParent(newParent, false);
    if (worldPositionStays) {
        Vector3 parentScale = Vector3::One();
        if (RectTransform* p = parentRectTransform()) {
            p->Validate();
            parentScale = UiWalk::FrameOfValidated(*p).scale;
        } else if (Transform* plain = parent()) {
            parentScale = plain->lossyScale();
        }
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        // Own scale is the world scale divided by the parent's: 3 under a parent at 1.5 becomes 2.
        // The field is written directly, and MarkChanged below reports it.
        localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                      divide(worldScale.z, parentScale.z)};
        SetPosition(world);
    }
    MarkChanged();
}

void RectTransform::Awake() { _cache.dirty = true; }

void RectTransform::OnEnable() {
    _cache.dirty = true;
    // This subtree joins the parent's bounds.
    _boundsParent = parentRectTransform();
    _bounds.dirty = true;
    // Needs the _boundsParent set above; with the old null value the climb would not start and the
    // parent would keep bounds without this subtree.
    MarkBoundsDirty(_boundsParent);
    UiChangeCounter::Bump();
    LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void RectTransform::OnDisable() {
    UiChangeCounter::Bump();
    // Disabling runs while the parent still exists (a destroyed tree hears it
    // before anything is freed, a detached one before it leaves).
    MarkBoundsDirty(_boundsParent);
    _boundsParent = nullptr;
    // The parent's layout closes the gap. While an object is being detached its
    // parent is already gone; the detaching call marks the old parent itself.
    if (RectTransform* p = parentRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*p);
}

void RectTransform::OnDestroy() { UiChangeCounter::Bump(); }

void RectTransform::OnHierarchyChanged() {
    // The parent may differ now, so the rectangle is derived again at the next query.
    _cache.dirty = true;
    UiChangeCounter::Bump();
    LayoutRebuilder::MarkLayoutForRebuild(*this);
}

}  // namespace Engine
