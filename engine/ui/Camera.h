#pragma once
// An orthographic camera looking along the world forward axis (0, 0, 1). It
// turns screen points (canvas units) into world points for effects placed under
// a tap; canvases refer to one (Canvas::worldCamera) and pointer events report it.
//
//   Vector3 world = camera.ScreenToWorldPoint({x, y, 0});   // z = the camera's z + 0
//
// The screen centre maps to the camera's x and y; orthographicSize is half the
// visible height in world units (0, the default, means one world unit per canvas
// unit, whatever the screen size). Interface canvases are drawn in screen space,
// so the camera does not move them.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

template <class T>
class TypeBuilder;

class Camera : public Component {
    ENGINE_COMPONENT(Camera)

public:
    float orthographicSize = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color::Black();

    // World units per canvas unit.
    float UnitsPerPixel() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    static void Describe(TypeBuilder<Camera>& type);
};

}  // namespace Engine
