#pragma once
// A scroll view that shares each drag gesture with a second, linked one (its
// LinkedScrollRectData names it), so that a vertical page and a horizontal strip
// laid over it do not fight over the finger. Until the pointer has moved
// MinMagnitudeToDrag from the press, neither view moves; then a vertical
// movement keeps the whole gesture here and a horizontal one hands the whole
// gesture to the linked view. The vertical test comes first.
//
//   {"type": "LinkedScrollRectData", "linkedScrollRect": "Page/.../carousel"},
//   {"type": "LinkedScrollRect", "content": "...", "viewport": "...", "horizontal": false}
//
// The linked view receives the drag only through this one: put it inside this
// view's content with no raycast targets of its own, so that a press on it
// reaches this view.

#include "app/ui_utils/linked_scroll/LinkedScrollRectData.h"
#include "app/ui_utils/linked_scroll/NowScrollRectDragging.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"

namespace UI::LinkedScroll {

class LinkedScrollRect : public Engine::ScrollRect {
    ENGINE_COMPONENT(LinkedScrollRect)
public:
    NowScrollRectDragging NowDragging() const { return _nowDragging; }

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;

    static void Describe(Engine::TypeBuilder<LinkedScrollRect>& type);

protected:
    void Awake() override;

private:
    LinkedScrollRectData* Data();

    Engine::Ref<LinkedScrollRectData> _data;
    Engine::Vector2 _onBeginDragContentAnchoredPosition;
    NowScrollRectDragging _nowDragging = NowScrollRectDragging::Undetected;
    bool _isLinkedOnBeginDragCalled = false;
};

}  // namespace UI::LinkedScroll
