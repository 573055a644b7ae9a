#pragma once
// Puts a page's scroll view back at the top before the page returns to its pool,
// so that the next use starts reading from the beginning.
//
//   ScrollContentReset::ContentToBasePosition(textScrollRect.Get());

namespace Engine {
class ScrollRect;
}

namespace UI::UIStates {

class ScrollContentReset {
public:
    ScrollContentReset() = delete;

    // The content's anchored vertical position becomes 0 and its horizontal one
    // stays. A view or content that is not set is left alone.
    static void ContentToBasePosition(Engine::ScrollRect* scrollRect);
};

}  // namespace UI::UIStates
