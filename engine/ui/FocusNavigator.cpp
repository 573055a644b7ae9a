/*
 * Moves a keyboard focus among the controls that a tap could reach and activates the focused one.
 * Each operation asks Candidates for a fresh ordered list built from the accessibility tree, so
 * covered or hidden controls drop out by themselves. OnInput first lets Follow bring the focus in
 * line with the page on top, then applies the keys. UiChangeCounter links the steps: a changed
 * focus or ring bumps it, and _followedAt records the value already dealt with so that Follow can
 * skip unchanged frames.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/AccessibleLabel.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {
namespace {

FocusNavigator* s_currentNavigator = nullptr;

bool IsAtOrBelow(const GameObject* object, const GameObject& ancestor) {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// A tap at the centre of what shows of the control reaches it.
bool TapReaches(const GameObject& object, const Rect& bounds) {
    const EventSystem* events = EventSystem::Current();
    if (!events || bounds.width <= 0 || bounds.height <= 0) return false;
    // The hit may be the control or something inside it, such as its label. A popup or blocker
    // over the centre makes this false, and so does having no event system, which leaves no
    // candidates.
    return IsAtOrBelow(events->RaycastTopmost(bounds.center()), object);
}

ScrollRect* ScrollAreaAbove(const GameObject& object) {
    // The search starts at the parent, so a scroll area is not its own container. Areas that are
    // disabled or have no content are passed over, which lets callers use content without a null
    // check.
    for (const GameObject* o = object.parent(); o && !o->IsSceneRoot(); o = o->parent()) {
        if (auto* s = o->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled() && s->content) return s;
    }
    return nullptr;
}

Rect ViewportRectOf(ScrollRect& scroll) {
    if (RectTransform* v = scroll.viewport.Get()) return v->worldRect();
    if (auto* own = scroll.gameObject().GetTransform<RectTransform>()) return own->worldRect();
    return {};
}

// Reading order: rows from the top down (a control whose middle lies within the
// first control of a row joins that row), each row left to right.
template <class T>
void SortReading(std::vector<T>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const T& a, const T& b) { return a.bounds.yMax() > b.bounds.yMax(); });
    std::size_t row = 0;
    while (row < items.size()) {
        std::size_t end = row + 1;
        // Every control is compared with the first of the row, not with its neighbour, so a
        // staggered line cannot chain into one row. If the first spans y 100 to 140, a middle at
        // 120 joins and one at 90 starts the next row. The reference is last used before the sort
        // below reorders the items.
        const Rect& first = items[row].bounds;
        while (end < items.size()) {
            const float middle = items[end].bounds.center().y;
            if (middle < first.yMin() || middle > first.yMax()) break;
            ++end;
        }
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(row),
                         items.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const T& a, const T& b) { return a.bounds.xMin() < b.bounds.xMin(); });
        row = end;
    }
}

}  // namespace

FocusNavigator::FocusNavigator() : _previous(s_currentNavigator) { s_currentNavigator = this; }

// Gives the place back to the navigator that was current before; navigators should therefore be
// destroyed in reverse order of creation.
FocusNavigator::~FocusNavigator() {
    if (s_currentNavigator == this) s_currentNavigator = _previous;
}

FocusNavigator* FocusNavigator::Current() { return s_currentNavigator; }

// Collects the focusable controls that a tap reaches, keeps those of one page and sorts them into
// focus order. The page written to topPage is an index into the accessibility nodes, or -1 when
// nothing qualifies. The object pointers are plain ones, meant for use at once and not for
// keeping.
std::vector<FocusNavigator::Candidate> FocusNavigator::Candidates(int* topPage) {
    const auto& nodes = AccessibilityTree::Current().nodes();
    std::vector<Candidate> all;
    int top = -1;
    for (const AccessibleNode& n : nodes) {
        if (!n.Has(AccessibleState::kFocusable) || !n.control) continue;
        GameObject* object = n.object.Get();
        if (!object || !TapReaches(*object, n.bounds)) continue;
        const auto* label = object->GetComponent<AccessibleLabel>();
        all.push_back(Candidate{object, n.bounds, n.page, label ? label->tabIndex() : 0});
        top = std::max(top, n.page);
    }
    // The highest page index among the reachable controls wins, and controls of other pages are
    // dropped even where a tap could reach them.
    std::erase_if(all, [top](const Candidate& c) { return c.page != top; });
    SortReading(all);
    // Controls that configuration puts first, by their index, before the rest.
    std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
        // Zero and negative indices count as the largest int and go last. As the sort is stable,
        // controls with equal indices keep their reading order: indices 2, 0, 1 come out as 1, 2,
        // 0.
        const int ia = a.tabIndex > 0 ? a.tabIndex : std::numeric_limits<int>::max();
        const int ib = b.tabIndex > 0 ? b.tabIndex : std::numeric_limits<int>::max();
        return ia < ib;
    });
    if (topPage) *topPage = top;
    return all;
}

std::vector<GameObject*> FocusNavigator::FocusOrder() {
    std::vector<GameObject*> out;
    for (const Candidate& c : Candidates(nullptr)) out.push_back(c.object);
    return out;
}

void FocusNavigator::SetFocus(GameObject* object) {
    // A destroyed focus reads as null here, so clearing it again is no change and does not bump
    // the counter.
    if (object == _focused.Get()) return;
    _focused = object;
    UiChangeCounter::Bump();
}

void FocusNavigator::SetRingVisible(bool visible) {
    if (visible == _ringVisible) return;
    _ringVisible = visible;
    UiChangeCounter::Bump();
}

// Focuses the control only if it is a candidate now and returns false otherwise, with the focus
// left alone. Keyboard handling is switched on in both cases.
bool FocusNavigator::Focus(GameObject& control) {
    _active = true;
    int top = -1;
    for (const Candidate& c : Candidates(&top)) {
        if (c.object != &control) continue;
        // The page is the one followed from now on: the next frame keeps this focus.
        _topPage = AccessibilityTree::Current().nodes()[static_cast<std::size_t>(top)].object;
        SetFocus(&control);
        ScrollIntoView(control);
        // Taken after the focus change, whose own bump would otherwise make the next frame follow
        // again.
        _followedAt = UiChangeCounter::Value();
        return true;
    }
    return false;
}

std::optional<Rect> FocusNavigator::ringRect() const {
    if (!ringVisible()) return std::nullopt;
    const GameObject* object = _focused.Get();
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    const auto* rt = object->GetTransform<RectTransform>();
    if (!rt) return std::nullopt;
    Rect r = rt->worldRect();
    // Inside a scroll area the ring shows only as far as the control does.
    if (ScrollRect* scroll = ScrollAreaAbove(*object)) {
        const Rect view = ViewportRectOf(*scroll);
        const float x0 = std::max(r.xMin(), view.xMin());
        const float y0 = std::max(r.yMin(), view.yMin());
        const float x1 = std::min(r.xMax(), view.xMax());
        const float y1 = std::min(r.yMax(), view.yMax());
        // Scrolled fully out of view, so there is no ring. A control from y 80 to 140 in a
        // viewport from 100 to 300 gets a ring from 100 to 140.
        if (x1 <= x0 || y1 <= y0) return std::nullopt;
        r = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return r;
}

// Calls the click handlers on the control directly, with no raycast and no down or up events; the
// event's position is the control's centre. An exception is logged and the next handler still
// runs. The result says whether there was an enabled handler, even if it threw.
bool FocusNavigator::Press(GameObject& control) {
    const auto* rt = control.GetTransform<RectTransform>();
    PointerEventData data;
    if (rt) data.position = data.pressPosition = rt->worldRect().center();
    data.eligibleForClick = true;
    data.pointerPress = &control;
    Ref<GameObject> keep(&control);
    // Works on a copy, since a handler may add or remove components; each Ref is checked again
    // before its call.
    std::vector<Ref<Component>> components;
    for (const auto& c : control.components()) components.emplace_back(c.get());
    bool any = false;
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
        auto* handler = dynamic_cast<IPointerClickHandler*>(c);
        if (!handler) continue;
        any = true;
        try {
            handler->OnPointerClick(data);
        } catch (...) {
            Log::CurrentException(std::string(c->GetTypeInfo().name) + " activation of \"" +
                                  (keep ? keep->Path() : std::string("?")) + "\"");
        }
        if (!keep) break;
    }
    return any;
}

bool FocusNavigator::Activate() {
    GameObject* object = _focused.Get();
    if (!object) return false;
    // The focused control may have been covered or disabled since it got the focus, so it is
    // pressed only while it is still a candidate.
    for (const Candidate& c : Candidates(nullptr))
        if (c.object == object) return Press(*object);
    return false;
}

void FocusNavigator::Step(int by) {
    const std::vector<Candidate> all = Candidates(nullptr);
    if (all.empty()) return;
    const auto n = static_cast<int>(all.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (all[static_cast<std::size_t>(i)].object == _focused.Get()) at = i;
    int next = 0;
    if (at < 0) {
        // With no focus in the list, a step forward starts at the first control and a step back at
        // the last.
        next = by > 0 ? 0 : n - 1;
    } else {
        // Adding n before the second remainder keeps the result from being negative: with 4
        // controls, a step of -1 from 0 gives -1, then 3.
        next = ((at + by) % n + n) % n;
    }
    GameObject* target = all[static_cast<std::size_t>(next)].object;
    SetFocus(target);
    ScrollIntoView(*target);
}

// Looks for the best control in the direction within the same scroll area first, then scrolls that
// area and waits a frame, and only then considers every candidate. Without a focus among the
// candidates it becomes a plain step.
void FocusNavigator::MoveTowards(Direction direction) {
    const std::vector<Candidate> all = Candidates(nullptr);
    GameObject* from = _focused.Get();
    const auto found = std::find_if(all.begin(), all.end(), [from](const Candidate& c) { return c.object == from; });
    if (found == all.end()) {
        Step(direction == Direction::Up || direction == Direction::Left ? -1 : 1);
        return;
    }
    const Rect f = found->bounds;
    const Vector2 fc = f.center();
    ScrollRect* scroll = ScrollAreaAbove(*from);
    auto best = [&](bool sameScroll) -> GameObject* {
        GameObject* pick = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (const Candidate& c : all) {
            if (c.object == from) continue;
            if (sameScroll && (!scroll || ScrollAreaAbove(*c.object) != scroll)) continue;
            const Vector2 cc = c.bounds.center();
            float along = 0;
            float across = 0;
            switch (direction) {
                case Direction::Up:
                    // The gap between the facing edges plus half the focused height, so slightly
                    // overlapping neighbours still differ in distance. The centre must also lie
                    // more than one unit further in the direction. The other three cases mirror
                    // this one.
                    along = c.bounds.yMin() - f.yMax() + f.height / 2;
                    across = std::abs(cc.x - fc.x);
                    if (cc.y <= fc.y + 1) continue;
                    break;
                case Direction::Down:
                    along = f.yMin() - c.bounds.yMax() + f.height / 2;
                    across = std::abs(cc.x - fc.x);
                    if (cc.y >= fc.y - 1) continue;
                    break;
                case Direction::Left:
                    along = f.xMin() - c.bounds.xMax() + f.width / 2;
                    across = std::abs(cc.y - fc.y);
                    if (cc.x >= fc.x - 1) continue;
                    break;
                case Direction::Right:
                    along = c.bounds.xMin() - f.xMax() + f.width / 2;
                    across = std::abs(cc.y - fc.y);
                    if (cc.x <= fc.x + 1) continue;
                    break;
            }
            // Sideways distance counts double. From a control 40 high, one 10 above and 30 to the
            // side scores 30 + 60 = 90, while one 60 straight above scores 80 and wins. On equal
            // scores the earlier in focus order stays.
            const float score = std::max(along, 0.0f) + 2 * across;
            if (score < bestScore) {
                bestScore = score;
                pick = c.object;
            }
        }
        return pick;
    };
    GameObject* target = scroll ? best(true) : nullptr;
    // A non-negative _pendingMove means this call is the retry, which must not scroll again and
    // goes on to the wider search instead.
    if (!target && scroll && _pendingMove < 0) {
        // The next one may be out of sight: scroll on by the focused control's size.
        RectTransform* content = scroll->content.Get();
        const Rect view = ViewportRectOf(*scroll);
        const Rect c = content->worldRect();
        Vector2 shift{};
        const bool vertical = direction == Direction::Up || direction == Direction::Down;
        if (vertical && scroll->vertical) {
            // Moves by the focused height at most, and by no more than the content still hidden on
            // that side. With a height of 40 and 25 hidden below, the shift is 25. Up and right
            // need negative shifts, hence the signs.
            shift.y = direction == Direction::Down ? std::min(f.height, view.yMin() - c.yMin())
                                                   : -std::min(f.height, c.yMax() - view.yMax());
        } else if (!vertical && scroll->horizontal) {
            shift.x = direction == Direction::Right ? -std::min(f.width, c.xMax() - view.xMax())
                                                    : std::min(f.width, view.xMin() - c.xMin());
        }
        // A shift of half a unit or less, or one in the wrong direction, means the content already
        // ends here; the search then leaves the scroll area.
        if ((direction == Direction::Down && shift.y > 0.5f) || (direction == Direction::Up && shift.y < -0.5f) ||
            (direction == Direction::Right && shift.x < -0.5f) || (direction == Direction::Left && shift.x > 0.5f)) {
            scroll->StopMovement();
            scroll->ShiftContent(shift);
            _pendingMove = static_cast<int>(direction);  // retried next frame, after the layout
            return;
        }
    }
    if (!target) target = best(false);
    if (!target) return;
    SetFocus(target);
    ScrollIntoView(*target);
}

void FocusNavigator::ScrollIntoView(GameObject& object) {
    ScrollRect* scroll = ScrollAreaAbove(object);
    const auto* rt = object.GetTransform<RectTransform>();
    if (!scroll || !rt) return;
    const Rect view = ViewportRectOf(*scroll);
    const Rect r = rt->worldRect();
    Vector2 shift{};
    if (scroll->vertical) {
        // The top edge is tested first, so a control that sticks out at both ends is aligned by
        // its top. In a viewport from 100 to 300, a control from 80 to 120 gets a shift of 20. The
        // left edge has the same priority below.
        if (r.yMax() > view.yMax())
            shift.y = view.yMax() - r.yMax();
        else if (r.yMin() < view.yMin())
            shift.y = view.yMin() - r.yMin();
    }
    if (scroll->horizontal) {
        if (r.xMin() < view.xMin())
            shift.x = view.xMin() - r.xMin();
        else if (r.xMax() > view.xMax())
            shift.x = view.xMax() - r.xMax();
    }
    if (shift == Vector2{}) return;
    scroll->StopMovement();
    scroll->ShiftContent(shift);
}

// Brings the focus in line with the current page: a new top page gets back the control remembered
// for it or else its first one, and on the same page a focus that is no longer reachable moves to
// the first control.
void FocusNavigator::Follow() {
    if (_followedAt == UiChangeCounter::Value()) return;
    int top = -1;
    const std::vector<Candidate> all = Candidates(&top);
    const auto& nodes = AccessibilityTree::Current().nodes();
    GameObject* topObject = top >= 0 ? nodes[static_cast<std::size_t>(top)].object.Get() : nullptr;
    auto has = [&all](const GameObject* o) {
        return o && std::any_of(all.begin(), all.end(), [o](const Candidate& c) { return c.object == o; });
    };
    // Entries whose page or control has been destroyed read as null and are dropped, so the list
    // does not grow with closed pages.
    std::erase_if(_remembered, [](const Remembered& r) { return !r.page || !r.control; });
    if (topObject != _topPage.Get()) {
        if (_topPage && _focused) {
            // The old entry is removed first, which keeps one remembered control per page.
            std::erase_if(_remembered, [this](const Remembered& r) { return r.page.Get() == _topPage.Get(); });
            _remembered.push_back(Remembered{_topPage, _focused});
        }
        _topPage = topObject;
        GameObject* back = nullptr;
        for (const Remembered& r : _remembered)
            if (r.page.Get() == topObject && has(r.control.Get())) back = r.control.Get();
        // With no reachable control this clears the focus. It was remembered above, so it can
        // return together with its page.
        SetFocus(back ? back : (all.empty() ? nullptr : all.front().object));
    } else if (!has(_focused.Get()) && !all.empty()) {
        SetFocus(all.front().object);
    }
    _followedAt = UiChangeCounter::Value();
}

void FocusNavigator::OnInput() {
    ENGINE_ASSERT_MAIN_THREAD("FocusNavigator::OnInput");
    if (Input::GetMouseButtonDown(0)) SetRingVisible(false);
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    // While text is being typed the arrows, Return and Space belong to the text field; Tab still
    // moves the focus.
    const bool typing = Input::textInputWanted();
    const bool up = !typing && Input::GetKeyDown(KeyCode::UpArrow);
    const bool down = !typing && Input::GetKeyDown(KeyCode::DownArrow);
    const bool left = !typing && Input::GetKeyDown(KeyCode::LeftArrow);
    const bool right = !typing && Input::GetKeyDown(KeyCode::RightArrow);
    const bool press = !typing && (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space));
    const bool anyKey = tab || up || down || left || right || press;
    if (anyKey) _active = true;
    // Until a first key or a call to Focus, no candidates are computed, so touch-only use does not
    // pay for a raycast per control.
    if (!_active) return;
    const int pending = _pendingMove;
    // Cleared before any move so that a new scroll can set it again. A key pressed in this frame
    // replaces the waiting move.
    _pendingMove = -1;
    // Read before Follow, which may set the focus. Return or Space as the first key does not stop
    // below and activates the control just focused.
    const bool hadFocus = _focused.Get() != nullptr;
    Follow();
    if (anyKey) SetRingVisible(true);
    // The first key shows where the focus is before it moves it.
    if (!hadFocus && _focused && !press) {
        _followedAt = UiChangeCounter::Value();
        return;
    }
    if (pending >= 0 && !anyKey) {
        // Any value of 0 or more blocks scrolling in MoveTowards. This one is not a direction and
        // is reset right after the call, so it is never carried to the next frame.
        _pendingMove = std::numeric_limits<int>::max();  // one retry only
        MoveTowards(static_cast<Direction>(pending));
        _pendingMove = -1;
    }
    if (tab) Step(Input::GetKey(KeyCode::Shift) ? -1 : 1);
    if (up) MoveTowards(Direction::Up);
    if (down) MoveTowards(Direction::Down);
    if (left) MoveTowards(Direction::Left);
    if (right) MoveTowards(Direction::Right);
    // Comes last, so when a move and a press fall in one frame, the control that was moved to is
    // activated.
    if (press) Activate();
    _followedAt = UiChangeCounter::Value();
}

}  // namespace Engine
