#pragma once
// One graphic under a pointer, as the event system's raycast reports it.

#include "engine/core/Math.h"

namespace Engine {

class Canvas;
class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* rootCanvas = nullptr;
    int sortingOrder = 0;
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

}  // namespace Engine
