#pragma once
// Who owns the drag gesture of a LinkedScrollRect.

namespace UI::LinkedScroll {

enum class NowScrollRectDragging {
    Undetected = 0,  // the pointer has not moved far enough yet
    This = 1,        // the view that received the drag scrolls
    Linked = 2,      // the gesture was handed to the linked view
};

}  // namespace UI::LinkedScroll
