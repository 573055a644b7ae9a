#pragma once
// Internal to the interface layer: fast walks over canvas trees for the raycaster
// and the draw list. It reads the RectTransform caches directly, top-down, so a
// walk costs one cache check per object instead of a climb to the root for each.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class UiWalk {
public:
    struct Frame {
        Vector3 position;  // world position of the pivot
        Vector3 scale;     // world scale
    };

    // The RectTransform of an object, without a dynamic_cast in the common case.
    static RectTransform* AsRect(const GameObject& object) {
        Transform& t = object.transform();
        if (&t.GetTypeInfo() == &TypeInfoOf<RectTransform>()) return static_cast<RectTransform*>(&t);
        return dynamic_cast<RectTransform*>(&t);
    }

    // Validates the whole chain above and returns the world frame.
    static Frame WorldFrame(const RectTransform& rt) {
        rt.Validate();
        return FrameOfValidated(rt);
    }

    // The frame of a root canvas (validated here).
    static Frame RootFrame(const RectTransform& rt) { return WorldFrame(rt); }

    // The frame of a child whose parent's cache and frame are current.
    static Frame ChildFrame(const RectTransform& child, RectTransform& parent, const Frame& parentFrame) {
        const RectTransform::Cache& c = child.ValidateWithParent(&parent, &parent.gameObject());
        if (c.rootCanvas)
            return Frame{Vector3(c.localPivot.x, c.localPivot.y, child.localPosition.z), child.localScale};
        const Vector2 local = c.localPivot + child._anchoredPosition;
        return Frame{Vector3(parentFrame.position.x + parentFrame.scale.x * local.x,
                             parentFrame.position.y + parentFrame.scale.y * local.y,
                             parentFrame.position.z + parentFrame.scale.z * child.localPosition.z),
                     Vector3::Scale(parentFrame.scale, child.localScale)};
    }

    // The local rectangle of a RectTransform whose cache is current.
    static const Rect& CachedRect(const RectTransform& rt) { return rt._cache.rect; }

    static Rect WorldRect(const Frame& f, const Rect& local) {
        float x0 = f.position.x + f.scale.x * local.xMin();
        float x1 = f.position.x + f.scale.x * local.xMax();
        float y0 = f.position.y + f.scale.y * local.yMin();
        float y1 = f.position.y + f.scale.y * local.yMax();
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }

    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.xMin(), b.xMin());
        const float y0 = std::max(a.yMin(), b.yMin());
        const float x1 = std::min(a.xMax(), b.xMax());
        const float y1 = std::min(a.yMax(), b.yMax());
        return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }

    static Rect Union(const Rect& a, const Rect& b) {
        const float x0 = std::min(a.xMin(), b.xMin());
        const float y0 = std::min(a.yMin(), b.yMin());
        const float x1 = std::max(a.xMax(), b.xMax());
        const float y1 = std::max(a.yMax(), b.yMax());
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }

    // Whether anything of the subtree of `rt` (whose cache is current, placed at
    // `frame`) may show inside `clip`. Bounds are widened by the float rounding of
    // a walk down a deep tree far from the origin, so an object that shows is never
    // left out; what this lets through is still tested object by object.
    static bool MayShowIn(const RectTransform& rt, const Frame& frame, const Rect& clip) {
        const RectTransform::Bounds& b = rt.SubtreeBounds();
        if (b.unbounded) return true;
        const Rect world = WorldRect(frame, b.local);
        const float reach = std::max(std::max(std::abs(world.xMin()), std::abs(world.xMax())),
                                     std::max(std::abs(world.yMin()), std::abs(world.yMax())));
        const float pad = 1.0f + reach * 1e-5f;
        const Rect widened{world.x - pad, world.y - pad, world.width + 2 * pad, world.height + 2 * pad};
        const Rect overlap = Intersect(widened, clip);
        return overlap.width > 0 && overlap.height > 0;
    }

    static Frame FrameOfValidated(const RectTransform& rt) {
        const RectTransform::Cache& c = rt._cache;
        if (c.rootCanvas) return Frame{Vector3(c.localPivot.x, c.localPivot.y, rt.localPosition.z), rt.localScale};
        Frame parent{Vector3(0, 0, 0), Vector3::One()};
        if (c.parentRect) {
            parent = FrameOfValidated(*c.parentRect);
        } else if (const auto* p = static_cast<const GameObject*>(c.parentObject); p && !p->IsSceneRoot()) {
            parent = Frame{p->transform().position(), p->transform().lossyScale()};
        }
        const Vector2 local = c.localPivot + rt._anchoredPosition;
        return Frame{Vector3(parent.position.x + parent.scale.x * local.x, parent.position.y + parent.scale.y * local.y,
                             parent.position.z + parent.scale.z * rt.localPosition.z),
                     Vector3::Scale(parent.scale, rt.localScale)};
    }
};

}  // namespace Engine
