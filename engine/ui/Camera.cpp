/*
 * Converts between screen and world points by scaling offsets from the screen centre and adding
 * the camera's position; its rotation is not used.
 */
#include "engine/ui/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Screen.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Camera)

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("backgroundColor", &Camera::backgroundColor);
}

float Camera::UnitsPerPixel() const {
    if (orthographicSize <= 0) return 1;
    return orthographicSize * 2 / Screen::height();
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 at = transform().position();
    const float k = UnitsPerPixel();
    // With orthographicSize 5 and a screen height of 1000, k is 10 / 1000 = 0.01, so a point 100
    // units right of centre lands 1 world unit right of the camera.
    return {at.x + (screen.x - Screen::width() / 2) * k, at.y + (screen.y - Screen::height() / 2) * k, at.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 at = transform().position();
    const float k = UnitsPerPixel();
    // Exact inverse of ScreenToWorldPoint, up to rounding; z becomes the distance from the camera.
    return {(world.x - at.x) / k + Screen::width() / 2, (world.y - at.y) / k + Screen::height() / 2, world.z - at.z};
}

}  // namespace Engine
