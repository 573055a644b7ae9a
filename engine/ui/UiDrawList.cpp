/*
 * Flattens the canvas trees into a list of draw items. Collect clears the caller's list and the
 * visit counter, then starts one DrawWalk per root canvas with the whole screen as clip. Visit
 * descends depth first, passing frame, alpha and clip by argument, so siblings never affect each
 * other. The culling switch and the counter are shared by the whole process, and VisibleTexts
 * resets the counter too, since it runs Collect.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWalk.h"

namespace Engine {
namespace {

bool s_culling = true;
std::size_t s_visited = 0;

struct DrawWalk {
    const Canvas* canvas;
    std::vector<UiDrawItem>* out;

    // The caller computes `frame` first, because RootFrame and ChildFrame also refresh the cache
    // that CachedRect reads here.
    void Visit(RectTransform& rt, const UiWalk::Frame& frame, float alpha, const Rect& clip) {
        ++s_visited;
        const RectTransform::UiParts& parts = rt.uiParts();
        if (parts.canvasGroup && parts.canvasGroup->isActiveAndEnabled()) alpha *= parts.canvasGroup->alpha();
        // The object itself has already been counted as visited.
        if (alpha <= 0) return;  // nothing below shows
        const Rect world = UiWalk::WorldRect(frame, UiWalk::CachedRect(rt));
        if (Graphic* g = parts.graphic; g && g->isActiveAndEnabled()) {
            const Color c = g->drawnColor();
            // Intersect clamps sizes at 0, so a graphic that merely touches the clip's edge counts
            // as outside.
            const bool inside = world.width > 0 && world.height > 0 && UiWalk::Intersect(world, clip).width > 0 &&
                                UiWalk::Intersect(world, clip).height > 0;
            if (c.a * alpha > 0 && inside) {
                UiDrawItem item;
                item.graphic = g;
                item.image = dynamic_cast<const Image*>(g);
                item.text = item.image ? nullptr : dynamic_cast<const Text*>(g);
                item.canvas = canvas;
                item.worldRect = world;
                item.scale = Vector2{frame.scale.x, frame.scale.y};
                // A colour alpha of 0.5 under a group of 0.5 gives 0.25.
                item.color = Color{c.r, c.g, c.b, c.a * alpha};
                item.clip = clip;
                out->push_back(item);
            }
        }
        // A mask narrows the clip for its children only; the graphic on the same object was tested
        // against the outer one. A clip spanning x 0 to 100 and a mask spanning 80 to 130 leave
        // children 80 to 100.
        Rect childClip = clip;
        if (parts.mask && parts.mask->isActiveAndEnabled()) {
            childClip = UiWalk::Intersect(clip, world);
            if (childClip.width <= 0 || childClip.height <= 0) return;
        }
        for (const auto& child : rt.gameObject().children()) {
            if (!child->activeInHierarchy()) continue;
            RectTransform* crt = UiWalk::AsRect(*child);
            if (!crt) continue;
            // Must precede MayShowIn, which needs the child's cache to be current.
            const UiWalk::Frame childFrame = UiWalk::ChildFrame(*crt, rt, frame);
            // Nothing of a subtree wholly outside the clip would be drawn.
            if (s_culling && !UiWalk::MayShowIn(*crt, childFrame, childClip)) continue;
            Visit(*crt, childFrame, alpha, childClip);
        }
    }
};

}  // namespace

void UiDrawList::SetCulling(bool on) { s_culling = on; }

std::size_t UiDrawList::VisitedByLastCollect() { return s_visited; }

void UiDrawList::Collect(std::vector<UiDrawItem>& out) {
    out.clear();
    s_visited = 0;
    const Rect screen{0, 0, Screen::width(), Screen::height()};
    for (Canvas* canvas : Canvas::RootCanvases()) {
        RectTransform* rt = canvas->rectTransform();
        if (!rt) continue;
        // Groups on plain objects above a root canvas still fade it.
        float alpha = 1;
        // Starts at the parent because Visit multiplies in the canvas's own group; starting at the
        // canvas would apply that twice.
        if (const GameObject* p = canvas->gameObject().parent(); p && !p->IsSceneRoot())
            alpha = CanvasGroup::GetAlphaInHierarchy(*p);
        DrawWalk walk{canvas, &out};
        walk.Visit(*rt, UiWalk::RootFrame(*rt), alpha, screen);
    }
}

std::vector<const Text*> UiDrawList::VisibleTexts() {
    std::vector<const Text*> texts;
    for (const UiDrawItem& item : Collect())
        if (item.text && !item.text->GetParsedText().empty()) texts.push_back(item.text);
    return texts;
}

}  // namespace Engine
