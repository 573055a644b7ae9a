#pragma once
// The interfaces a component implements to receive pointer events. The event
// system sends each event to the first object, from the hit object up through
// its ancestors, that has an enabled component implementing it, and there to
// every such component.
//
//   class Knob : public Engine::Component, public Engine::IPointerClickHandler {
//       void OnPointerClick(Engine::PointerEventData& data) override { ... }
//   };
//
// Order for one gesture: InitializePotentialDrag and PointerDown at the press;
// BeginDrag once the pointer is 10 units from the press point (then Drag in the
// same frame and at every move); PointerUp, PointerClick (only when released over
// the object that took the press and no drag began) and EndDrag at the release.

namespace Engine {

struct PointerEventData;

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
