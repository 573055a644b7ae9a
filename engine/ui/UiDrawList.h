#pragma once
// What the interface shows, in drawing order: the one walk that the renderer,
// the script driver ("is this text visible?") and tests share.
//
//   std::vector<Engine::UiDrawItem> items;
//   Engine::UiDrawList::Collect(items);
//   for (const auto& item : items) {
//       if (item.image) DrawSprite(item.image->sprite(), item.worldRect, item.color, item.clip);
//       if (item.text) DrawText(item.text->layout(), item.worldRect, item.scale, item.color, item.clip);
//   }
//
// Order: root canvases by sorting order (lowest first; equal orders in scene
// order), and in each canvas its tree in child order, an object before its
// children. Left out: inactive objects, disabled graphics, graphics under a group
// of alpha 0 or with a colour of alpha 0, graphics wholly outside their clip.
// Subtrees wholly outside their clip are not entered at all (see
// RectTransform::cullsSubtree), which leaves the list as it would be without that.
// color.a already holds the CanvasGroup alpha product. clip is the intersection of
// the RectMask2D rectangles above (and the screen); the renderer clips to it.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Canvas;
class Graphic;
class Image;
class Text;

struct UiDrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;    // set when the graphic is an Image
    const Text* text = nullptr;      // set when the graphic is a Text
    const Canvas* canvas = nullptr;  // its root canvas
    Rect worldRect;                  // canvas units
    Vector2 scale{1, 1};             // world scale (text layouts are in local units)
    Color color;                     // alpha multiplied by the CanvasGroup alpha
    Rect clip;                       // canvas units
};

class UiDrawList {
public:
    static void Collect(std::vector<UiDrawItem>& out);
    static std::vector<UiDrawItem> Collect() {
        std::vector<UiDrawItem> out;
        Collect(out);
        return out;
    }
    // Texts that Collect would draw, with what they show (markup removed).
    static std::vector<const Text*> VisibleTexts();

    // Whether Collect skips the subtrees wholly outside their clip (on by default;
    // off walks every object, for comparing).
    static void SetCulling(bool on);
    // The objects the last Collect entered.
    static std::size_t VisitedByLastCollect();
};

}  // namespace Engine
