/*
 * Turns queued pointer events into handler calls on game objects. OnInput takes the frame's events
 * and gives them to Process, which runs one press at a time through Press, Move and Release; these
 * share _data, _clickTarget and _pressed. A target is found by a raycast through the root
 * canvases, then a climb from the hit object to the nearest one with a suitable enabled handler.
 * Handlers may change or destroy objects, so targets kept between events are held as Ref and
 * looked up again.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/MainThread.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiWalk.h"

namespace Engine {
namespace {

EventSystem* current = nullptr;

// One depth-first search of a canvas for graphics under the point. With all false the first hit
// sets done, which ends every level of the recursion; with all true done stays false and the hits
// collect in out, topmost first.
struct RaycastWalk {
    Vector2 point;
    bool all = false;
    Canvas* canvas = nullptr;
    std::vector<RaycastResult>* out = nullptr;
    bool done = false;

    // Children first, last child first: the reverse of drawing order.
    void Visit(RectTransform& rt, const UiWalk::Frame& frame) {
        const RectTransform::UiParts& parts = rt.uiParts();
        if (parts.canvasGroup && parts.canvasGroup->isActiveAndEnabled() && !parts.canvasGroup->blocksRaycasts())
            return;  // nothing under a group that lets the pointer through can be hit
        const Rect world = UiWalk::WorldRect(frame, UiWalk::CachedRect(rt));
        // Cuts the whole subtree, the masked object's own graphic included. Without a mask the
        // children are searched even when the point is outside this rectangle, as they may reach
        // beyond their parent.
        if (parts.mask && parts.mask->isActiveAndEnabled() && !world.Contains(point)) return;
        const auto& children = rt.gameObject().children();
        for (std::size_t i = children.size(); i-- > 0 && !done;) {
            GameObject& child = *children[i];
            if (!child.activeInHierarchy()) continue;
            RectTransform* crt = UiWalk::AsRect(child);
            if (!crt) continue;
            Visit(*crt, UiWalk::ChildFrame(*crt, rt, frame));
        }
        if (done) return;
        Graphic* g = parts.graphic;
        if (g && g->isActiveAndEnabled() && g->raycastTarget() && world.Contains(point) && g->Raycast(point)) {
            out->push_back(RaycastResult{&rt.gameObject(), g, canvas, canvas->sortingOrder(), point});
            if (!all) done = true;
        }
    }
};

void RaycastInto(Vector2 point, bool all, std::vector<RaycastResult>& out) {
    const std::vector<Canvas*> canvases = Canvas::RootCanvases();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Canvas* canvas = canvases[i];
        RectTransform* rt = canvas->rectTransform();
        if (!rt) continue;
        // Groups above a root canvas (on plain parents) still count.
        if (!CanvasGroup::BlocksRaycastsInHierarchy(canvas->gameObject())) continue;
        RaycastWalk walk{point, all, canvas, &out};
        walk.Visit(*rt, UiWalk::RootFrame(*rt));
        // Only a single-hit search sets done, so the canvases below are skipped once the topmost
        // hit is known.
        if (walk.done) return;
    }
}

// The first object from `start` up that has an enabled component implementing H.
template <class H>
GameObject* FindHandler(GameObject* start) {
    // The climb begins at the hit itself, so a tap on a label inside a button finds the button. It
    // stops before the scene root, whose components are not asked.
    for (GameObject* o = start; o && !o->IsSceneRoot(); o = o->parent()) {
        for (const auto& c : o->components()) {
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroyPending()) return o;
        }
    }
    return nullptr;
}

// Sends an event to every enabled handler on one object. Returns whether any took it.
template <class H, class F>
bool Send(GameObject* target, F&& call) {
    if (!target) return false;
    Ref<GameObject> keep(target);
    // Components may be added or removed by a handler; work on a snapshot.
    std::vector<Ref<Component>> components;
    for (const auto& c : target->components()) components.emplace_back(c.get());
    bool any = false;
    for (auto& ref : components) {
        // Checked again just before each call, since an earlier handler may have destroyed or
        // disabled this component.
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
        if (H* handler = dynamic_cast<H*>(c)) {
            any = true;
            Guarded(
                [&] {
                    return std::string(c->GetTypeInfo().name) + " pointer event on \"" +
                           (keep ? keep->Path() : std::string("?")) + "\"";
                },
                [&] { call(*handler); });
            if (!keep) break;  // the handler destroyed its own object
        }
    }
    return any;
}

Camera* CameraOf(GameObject* object) {
    if (!object) return nullptr;
    Canvas* canvas = Canvas::RootCanvasOf(*object);
    return canvas ? canvas->worldCamera.Get() : nullptr;
}

}  // namespace

// Instances stack: the newest is current and holds a plain pointer to the one before it, so they
// should be destroyed in reverse order of creation.
EventSystem::EventSystem() : _previous(current) { current = this; }

EventSystem::~EventSystem() {
    if (current == this) current = _previous;
}

EventSystem* EventSystem::Current() { return current; }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    std::vector<RaycastResult> out;
    RaycastInto(screenPosition, true, out);
    return out;
}

RaycastResult EventSystem::Raycast(Vector2 screenPosition) const {
    std::vector<RaycastResult> out;
    out.reserve(1);
    RaycastInto(screenPosition, false, out);
    return out.empty() ? RaycastResult{} : out.front();
}

bool EventSystem::IsPointerOverGameObject() const { return Raycast(Input::mousePosition()).isValid(); }

void EventSystem::OnInput() {
    ENGINE_ASSERT_MAIN_THREAD("EventSystem::OnInput");
    const std::vector<InputEvent> events = Input::BeginFrame();
    // Events are handled one by one in order, so a press and release that arrive within one frame
    // still make a click.
    for (const InputEvent& e : events) Process(e);
}

void EventSystem::Process(const InputEvent& event) {
    ENGINE_ASSERT_MAIN_THREAD("EventSystem::Process");
    switch (event.kind) {
        case InputEventKind::PointerDown:
            // A second press without a release between them ends the first one, so its handlers
            // still get their up and end-drag events.
            if (_pressed) Release(event.position);
            Press(event.position);
            break;
        case InputEventKind::PointerMove:
            if (_pressed) {
                Move(event.position);
            } else {
                // Hover follows only a pointer that moves unpressed, and becomes null when nothing
                // is hit.
                _hovered = Raycast(event.position).gameObject;
            }
            break;
        case InputEventKind::PointerUp:
            if (_pressed) Release(event.position);
            break;
        default:
            break;
    }
}

void EventSystem::Press(Vector2 position) {
    _pressed = true;
    _hovered = nullptr;  // a touch leaves nothing highlighted behind it
    _data = PointerEventData{};
    _data.position = position;
    _data.pressPosition = position;
    _data.eligibleForClick = true;
    _data.pointerCurrentRaycast = Raycast(position);
    _data.pointerPressRaycast = _data.pointerCurrentRaycast;
    GameObject* hit = _data.pointerCurrentRaycast.gameObject;
    _data.pressEventCamera = CameraOf(hit);
    // Kept apart from pointerPress, which may be another object that only handles the press.
    // Release compares against this one.
    _clickTarget = FindHandler<IPointerClickHandler>(hit);
    // The drag target is chosen by IDragHandler alone; the initialize, begin and end events go to
    // that same object and not to one further up.
    GameObject* drag = FindHandler<IDragHandler>(hit);
    _data.pointerDrag = drag;
    if (drag) Send<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(_data); });
    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    if (down) {
        Send<IPointerDownHandler>(down, [&](auto& h) { h.OnPointerDown(_data); });
        _data.pointerPress = down;
    } else {
        _data.pointerPress = _clickTarget.Get();
    }
}

void EventSystem::Move(Vector2 position) {
    _data.delta = position - _data.position;
    _data.position = position;
    _data.pointerCurrentRaycast = Raycast(position);
    GameObject* drag = _data.pointerDrag.Get();
    // Without a drag target the press stays eligible for a click however far the pointer travels,
    // and the object under the release decides.
    if (!drag) return;
    bool began = false;
    if (!_data.dragging) {
        const Vector2 moved = position - _data.pressPosition;
        const float threshold = pixelDragThreshold;
        // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 =
        // 100, which is not below 100, so the drag begins. The distance is measured from the
        // press, so slow movement adds up.
        if (moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
        Send<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(_data); });
        _data.dragging = true;
        _data.eligibleForClick = false;
        // A press taken by another object than the drag ends there.
        if (GameObject* press = _data.pointerPress.Get(); press && press != _data.pointerDrag.Get()) {
            Send<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(_data); });
            _data.pointerPress = nullptr;
        }
        began = true;
    }
    const bool moving = _data.delta.x != 0 || _data.delta.y != 0;
    // The target is read again because the begin or up handlers may have destroyed it. The first
    // drag event is sent even when the delta is zero.
    if (GameObject* d = _data.pointerDrag.Get(); d && (moving || began))
        Send<IDragHandler>(d, [&](auto& h) { h.OnDrag(_data); });
}

void EventSystem::Release(Vector2 position) {
    // A release at a new position counts as a move first, so a quick swipe with no move event can
    // still start a drag and lose its click.
    if (position != _data.position) Move(position);
    _data.position = position;
    _data.pointerCurrentRaycast = Raycast(position);
    GameObject* press = _data.pointerPress.Get();
    if (press) Send<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(_data); });
    GameObject* releaseClick = FindHandler<IPointerClickHandler>(_data.pointerCurrentRaycast.gameObject);
    // A click needs the release to resolve to the same handler object as the press, not the same
    // graphic: pressing a button's icon and releasing on its label counts. It comes after the up
    // event and before the end of a drag.
    if (_data.eligibleForClick && releaseClick && releaseClick == _clickTarget.Get())
        Send<IPointerClickHandler>(releaseClick, [&](auto& h) { h.OnPointerClick(_data); });
    if (_data.dragging) {
        if (GameObject* drag = _data.pointerDrag.Get())
            Send<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(_data); });
    }
    _data.dragging = false;
    _data.pointerPress = nullptr;
    _data.pointerDrag = nullptr;
    _clickTarget = nullptr;
    _pressed = false;
}

}  // namespace Engine
