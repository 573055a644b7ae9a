#pragma once
// Turns the primary pointer into events on interface objects (step 2 of the
// frame): it reads Input's events of the frame in order and sends press,
// release, click and drag events (PointerHandlers.h) to the topmost raycast
// target under the pointer.
//
// Raycast order: root canvases by sorting order, highest first (equal orders:
// later in the scene first); inside a canvas, reverse drawing order (children
// after their parent, later siblings above earlier ones), so the first hit is
// what is drawn on top. Skipped: inactive objects, disabled graphics, graphics
// with raycastTarget off, objects under a CanvasGroup that does not block
// raycasts, points outside a RectMask2D above the graphic. A graphic that no
// handler listens to still takes the pointer: a blocking image above everything
// swallows every tap.
//
// For the script driver and tests:
//   auto* es = Engine::EventSystem::Current();        // nullptr when none is installed
//   auto hits = es->RaycastAll({540, 960});           // topmost first
//   GameObject* top = es->RaycastTopmost({540, 960});
// A tap goes through Input (Input::PushPointerDown/Up, then a frame), so covered or
// disabled controls do not react.

#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class GameObject;
struct InputEvent;

class EventSystem final : public FrameSystem {
public:
    static constexpr float kDefaultDragThreshold = 10;

    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* Current();

    float pixelDragThreshold = kDefaultDragThreshold;

    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    RaycastResult Raycast(Vector2 screenPosition) const;
    GameObject* RaycastTopmost(Vector2 screenPosition) const { return Raycast(screenPosition).gameObject; }

    // True while a press is held.
    bool IsPointerPressed() const { return _pressed; }
    // The topmost object under a pointer that moves without a press (a mouse at
    // rest over a control), or nullptr; what a control shows as highlighted.
    GameObject* hoveredObject() const { return _hovered.Get(); }
    const PointerEventData& pointerData() const { return _data; }
    bool IsPointerOverGameObject() const;

    // Reads Input for the frame and dispatches.
    void OnInput() override;
    // Dispatches one pointer event now (what OnInput does for each event).
    void Process(const InputEvent& event);

private:
    void Press(Vector2 position);
    void Move(Vector2 position);
    void Release(Vector2 position);

    PointerEventData _data;
    Ref<GameObject> _clickTarget;
    Ref<GameObject> _hovered;
    bool _pressed = false;
    EventSystem* _previous = nullptr;
};

}  // namespace Engine
