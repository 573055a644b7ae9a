/*
 * Decides once per drag whether this scroll view or a linked one follows the finger. OnBeginDrag
 * records where the content stands, OnDrag holds it there until a direction is found and then
 * either lets the base class scroll or forwards events, and OnEndDrag clears the state for the
 * next gesture. The link and the threshold come from LinkedScrollRectData, looked up through
 * Data().
 */
#include "app/ui_utils/linked_scroll/LinkedScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace UI::LinkedScroll {

ENGINE_DEFINE_COMPONENT(LinkedScrollRect)

void LinkedScrollRect::Describe(Engine::TypeBuilder<LinkedScrollRect>& type) { type.Base<Engine::ScrollRect>(); }

void LinkedScrollRect::Awake() {
    ScrollRect::Awake();
    _data = GetComponent<LinkedScrollRectData>();
}

// Returns null when the object has no data component; callers then use a threshold of 10 and no
// linked view.
LinkedScrollRectData* LinkedScrollRect::Data() {
    // A data component added after this one woke is found on first use.
    if (!_data) _data = GetComponent<LinkedScrollRectData>();
    return _data.Get();
}

void LinkedScrollRect::OnBeginDrag(Engine::PointerEventData& data) {
    ScrollRect::OnBeginDrag(data);
    if (content) _onBeginDragContentAnchoredPosition = content->anchoredPosition();
    _nowDragging = NowScrollRectDragging::Undetected;
}

void LinkedScrollRect::OnDrag(Engine::PointerEventData& data) {
    // The base class handles every event first, even for a gesture it will not own; its movement
    // is undone below unless this view is the owner.
    ScrollRect::OnDrag(data);
    if (_nowDragging == NowScrollRectDragging::This) return;
    // Until this view owns the gesture its content stays where the drag began.
    if (content) SetContentAnchoredPosition(_onBeginDragContentAnchoredPosition);
    LinkedScrollRectData* link = Data();
    if (_nowDragging == NowScrollRectDragging::Linked) {
        Engine::ScrollRect* linked = link ? link->LinkedScrollRect() : nullptr;
        if (!linked) return;
        // The linked view has not seen the start of this gesture, so its first forwarded event is
        // delivered as OnBeginDrag and the following ones as OnDrag.
        if (_isLinkedOnBeginDragCalled) {
            linked->OnDrag(data);
        } else {
            linked->OnBeginDrag(data);
            _isLinkedOnBeginDragCalled = true;
        }
        return;
    }
    const float minMagnitude = link ? link->MinMagnitudeToDrag() : 10.0f;
    // With a threshold of 10, a press at (100, 100) dragged to (112, 111) gives dx 12 and dy 11:
    // this view takes the gesture although dx is larger.
    const float dy = std::fabs(data.position.y - data.pressPosition.y);
    const float dx = std::fabs(data.position.x - data.pressPosition.x);
    // The event that decides moves neither view.
    if (dy >= minMagnitude) {
        _nowDragging = NowScrollRectDragging::This;
        Engine::Log::Info("{}: the drag scrolls this view", gameObject().Path());
    } else if (dx >= minMagnitude) {
        _nowDragging = NowScrollRectDragging::Linked;
        Engine::ScrollRect* linked = link ? link->LinkedScrollRect() : nullptr;
        Engine::Log::Info("{}: the drag goes to {}", gameObject().Path(),
                          linked ? linked->gameObject().Path() : std::string("no linked view"));
    }
}

void LinkedScrollRect::OnEndDrag(Engine::PointerEventData& data) {
    ScrollRect::OnEndDrag(data);
    if (_nowDragging == NowScrollRectDragging::Linked) {
        LinkedScrollRectData* link = Data();
        if (Engine::ScrollRect* linked = link ? link->LinkedScrollRect() : nullptr) linked->OnEndDrag(data);
    }
    if (_nowDragging == NowScrollRectDragging::Undetected)
        Engine::Log::Info("{}: the drag ended before its direction was decided; neither view moved",
                          gameObject().Path());
    // Cleared only here; left set, the next handed-over gesture would reach the linked view
    // without its OnBeginDrag.
    _isLinkedOnBeginDragCalled = false;
    _nowDragging = NowScrollRectDragging::Undetected;
}

}  // namespace UI::LinkedScroll
