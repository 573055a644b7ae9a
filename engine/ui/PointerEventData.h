#pragma once
// What pointer handlers receive: where the pointer is now and where it was
// pressed (canvas units), the movement since the last event, what was hit, and
// the camera of the pressed object's canvas.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class Camera;
class GameObject;

struct PointerEventData {
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    bool dragging = false;
    bool eligibleForClick = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerPress;  // the object that took the press (its down or click handler)
    Ref<GameObject> pointerDrag;   // the object that takes the drag
    Camera* pressEventCamera = nullptr;
    // Set by a handler that has dealt with the event; informational.
    bool used = false;
};

}  // namespace Engine
