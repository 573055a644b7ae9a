#include "engine/automation/FitCheck.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {
namespace {

// Rounding of layouts and fonts: less than this is not a fault anyone sees.
constexpr float kSlack = 1.5f;

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.yMin() >= outer.yMin() - kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
    const Rect both = Intersect(a, b);
    return both.width > kSlack && both.height > kSlack;
}

std::string Format(const Rect& r) {
    return fmt::format("{:.0f}, {:.0f}, {:.0f} x {:.0f}", r.x, r.y, r.width, r.height);
}

bool IsAncestorOrSelf(const GameObject& ancestor, const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

// A text inside the content of a scroll view: its viewport cuts it as it scrolls.
bool Scrolls(const GameObject& object) {
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        if (o->GetComponent<ScrollRect>()) return true;
    }
    return false;
}

// The drawn lines of a text, in canvas units.
Rect InkRect(const UiDrawItem& item, const TextLayout& layout, const Rect& local) {
    float x0 = 0;
    float x1 = 0;
    float y0 = 0;
    float y1 = 0;
    bool any = false;
    for (const TextLine& line : layout.lines) {
        if (line.width <= 0) continue;
        const float lx0 = line.x;
        const float lx1 = line.x + line.width;
        const float ly1 = line.top;
        const float ly0 = line.top - line.height;
        if (!any) {
            x0 = lx0, x1 = lx1, y0 = ly0, y1 = ly1;
            any = true;
        } else {
            x0 = std::min(x0, lx0), x1 = std::max(x1, lx1), y0 = std::min(y0, ly0), y1 = std::max(y1, ly1);
        }
    }
    if (!any) return {};
    const Rect& w = item.worldRect;
    return Rect{w.x + (x0 - local.xMin()) * item.scale.x, w.y + (y0 - local.yMin()) * item.scale.y,
                (x1 - x0) * item.scale.x, (y1 - y0) * item.scale.y};
}

// Whether a graphic at or above `object`, drawn between `after` and `before`,
// holds `area`.
bool Covered(const std::vector<UiDrawItem>& items, std::size_t after, std::size_t before, const GameObject& object,
             const Rect& area) {
    for (std::size_t k = after + 1; k < before; ++k) {
        if (!IsAncestorOrSelf(items[k].graphic->gameObject(), object)) continue;
        if (items[k].color.a > 0.9f && Inside(area, Intersect(items[k].worldRect, items[k].clip))) return true;
    }
    return false;
}

// Whether a graphic strictly above `control` (a panel behind it) and not above
// `text`, drawn between `after` and `before`, holds `area`.
bool CoveredByPanel(const std::vector<UiDrawItem>& items, std::size_t after, std::size_t before,
                    const GameObject& control, const GameObject& text, const Rect& area) {
    for (std::size_t k = after + 1; k < before; ++k) {
        const GameObject& panel = items[k].graphic->gameObject();
        if (&panel == &control || !IsAncestorOrSelf(panel, control) || IsAncestorOrSelf(panel, text)) continue;
        if (items[k].color.a > 0.9f && Inside(area, Intersect(items[k].worldRect, items[k].clip))) return true;
    }
    return false;
}

struct Control {
    const UiDrawItem* item;
    const Selectable* selectable;
    std::size_t order;
};

}  // namespace

std::vector<std::string> FitCheck::Findings() {
    std::vector<std::string> findings;
    const std::vector<UiDrawItem> items = UiDrawList::Collect();
    const Rect screen{0, 0, Screen::width(), Screen::height()};

    std::vector<Control> controls;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const GameObject& object = items[i].graphic->gameObject();
        const auto* selectable = object.GetComponent<Selectable>();
        // A control switched off for good (a progress bar) is not a target; a
        // disabled button still is, and is measured as it will be when enabled.
        if (!selectable || !selectable->isActiveAndEnabled()) continue;
        if (!selectable->interactable() && !dynamic_cast<const Button*>(selectable)) continue;
        controls.push_back({&items[i], selectable, i});
    }

    for (const Control& control : controls) {
        const UiDrawItem& item = *control.item;
        const std::string path = item.graphic->gameObject().Path();
        const Rect& rect = item.worldRect;
        // Controls in a scroll view go off its viewport as it scrolls.
        if (!Scrolls(item.graphic->gameObject()) && !Inside(rect, screen))
            findings.push_back(fmt::format("{}: control partly off screen ({})", path, Format(rect)));
        if (rect.width + kSlack < kMinimumTargetUnits || rect.height + kSlack < kMinimumTargetUnits)
            findings.push_back(fmt::format("{}: control smaller than 48 x 48 logical pixels ({:.0f} x {:.0f} dp)", path,
                                           rect.width / kUnitsPerLogicalPixel, rect.height / kUnitsPerLogicalPixel));
    }

    for (std::size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        if (!item.text) continue;
        const Text& text = *item.text;
        const GameObject& object = text.gameObject();
        const RectTransform* rt = text.rectTransform();
        if (!rt) continue;
        const TextLayout& layout = text.layout();
        if (layout.lines.empty() || layout.size.x <= 0) continue;
        const std::string path = object.Path();
        const Rect local = rt->rect();
        const Rect ink = InkRect(item, layout, local);
        if (layout.size.y > local.height + kSlack || layout.size.x > local.width + kSlack) {
            findings.push_back(
                fmt::format("{}: text overflows its rectangle (needs {:.0f} x {:.0f}, has {:.0f} x {:.0f})", path,
                            layout.size.x, layout.size.y, local.width, local.height));
        }
        if (!Scrolls(object) && !Inside(ink, item.clip))
            findings.push_back(fmt::format("{}: text clipped by a mask or the screen ({} outside {})", path,
                                           Format(ink), Format(item.clip)));
        if (layout.BreaksWord()) findings.push_back(fmt::format("{}: text breaks inside a word", path));
        for (const Control& control : controls) {
            const GameObject& owner = control.item->graphic->gameObject();
            if (control.item->canvas != item.canvas || IsAncestorOrSelf(owner, object)) continue;
            const Rect target = Intersect(control.item->worldRect, control.item->clip);
            if (!Overlap(Intersect(ink, item.clip), target)) continue;
            // A control drawn earlier and hidden where the text is by a backing of
            // the text's own (an open list's item over the page, an overlay's panel
            // over its background) is not run into.
            if (control.order < i && Covered(items, control.order, i, object, Intersect(ink, target))) continue;
            // Nor is a text of the page under an open list or an overlay: the panel
            // behind the control, drawn after the text and not one of the text's own
            // backings, hides it there.
            if (control.order > i && CoveredByPanel(items, i, control.order, owner, object, Intersect(ink, target)))
                continue;
            findings.push_back(fmt::format("{}: text overlaps the control {}", path, owner.Path()));
        }
    }
    return findings;
}

}  // namespace Engine
