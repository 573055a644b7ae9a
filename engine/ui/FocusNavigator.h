#pragma once
// The keyboard's way through the interface (input step, after the event system):
//
//   Tab, Shift+Tab     the next or previous control of the top page, in reading
//                      order (top to bottom, then left to right), after those an
//                      AccessibleLabel gives a positive tabIndex (lower first)
//   arrow keys         the nearest control that way; inside a scroll area (a
//                      list, the carousel, a picker's list) the nearest one in it,
//                      scrolling it on when the next one is out of sight
//   Enter, Space       press the focused control (a click on it)
//   Escape             untouched: the back key, as the pages read it
//
// The controls it visits are the focusable nodes of the AccessibilityTree that a
// tap at their centre would reach, so a control under an overlay (a dialogue, a
// message box, an ad, a consent form) is never focused. The top page is the
// highest page with such a control. When a new page comes on top, its first
// control takes the focus; when it goes, the page below gets back the control it
// had. A visible ring (ringWidth pixels of ringColor, drawn above everything)
// marks the focus from the first key on and hides at the next touch or click.
//
// Until the first key (or SetActive(true) from an assistive client), it costs one
// test a frame: no tree is built.
//
//   auto* nav = Engine::FocusNavigator::Current();
//   nav->Focus(button.gameObject());          // an assistive client moves the focus
//   if (auto ring = nav->ringRect()) Draw(*ring);

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
struct AccessibleNode;

class FocusNavigator final : public FrameSystem {
public:
    static constexpr float kDefaultRingWidth = 2;

    FocusNavigator();
    ~FocusNavigator() override;
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    static FocusNavigator* Current();

    Color ringColor{0.239f, 0.545f, 1.0f, 1.0f};  // the accent
    float ringWidth = kDefaultRingWidth;          // window pixels

    GameObject* focused() const { return _focused.Get(); }
    // Moves the focus to a control (false when it cannot take it: not shown,
    // covered, disabled).
    bool Focus(GameObject& control);
    // Presses the focused control, or `control` (what Enter and an assistive
    // client's action do). False when it cannot be pressed.
    bool Activate();
    static bool Press(GameObject& control);

    // The ring's rectangle in canvas units while it shows.
    std::optional<Rect> ringRect() const;
    bool ringVisible() const { return _ringVisible && _focused; }
    void SetRingVisible(bool visible);

    // Whether focus is followed from frame to frame (a key was used, or a
    // client asked for it).
    bool active() const { return _active; }
    void SetActive(bool active) { _active = active; }

    // The controls Tab visits now, in order (objects of focusable nodes).
    std::vector<GameObject*> FocusOrder();

    void OnInput() override;

private:
    enum class Direction { Up, Down, Left, Right };
    void Step(int by);
    void MoveTowards(Direction direction);
    void Follow();
    void SetFocus(GameObject* object);
    void ScrollIntoView(GameObject& object);
    struct Candidate {
        GameObject* object = nullptr;
        Rect bounds;
        int page = -1;
        int tabIndex = 0;  // AccessibleLabel's: positive ones first
    };
    std::vector<Candidate> Candidates(int* topPage);

    Ref<GameObject> _focused;
    Ref<GameObject> _topPage;
    struct Remembered {
        Ref<GameObject> page;
        Ref<GameObject> control;
    };
    std::vector<Remembered> _remembered;
    std::uint64_t _followedAt = 0;
    bool _active = false;
    bool _ringVisible = false;
    int _pendingMove = -1;  // a Direction to retry after a scroll, or -1
    FocusNavigator* _previous = nullptr;
};

}  // namespace Engine
