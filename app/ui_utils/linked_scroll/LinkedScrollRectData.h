#pragma once
// The link of a LinkedScrollRect, on the same object: the scroll view a
// horizontal gesture is handed to, and how far (canvas units) the pointer must
// move from the press before the direction is decided.
//
//   {"type": "LinkedScrollRectData", "linkedScrollRect": "AddonPage/.../imagesScrollRect",
//    "minMagnitudeToDrag": 10}

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"

namespace UI::LinkedScroll {

class LinkedScrollRectData : public Engine::Component {
    ENGINE_COMPONENT(LinkedScrollRectData)
public:
    Engine::Ref<Engine::ScrollRect> linkedScrollRect;
    float minMagnitudeToDrag = 10;

    Engine::ScrollRect* LinkedScrollRect() const { return linkedScrollRect.Get(); }
    float MinMagnitudeToDrag() const { return minMagnitudeToDrag; }

    static void Describe(Engine::TypeBuilder<LinkedScrollRectData>& type);
};

}  // namespace UI::LinkedScroll
