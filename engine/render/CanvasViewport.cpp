/*
 * Fit picks one scale and offset for a window, and the conversions apply or invert that pair,
 * flipping y around the canvas height.
 */
#include "engine/render/CanvasViewport.h"

#include <algorithm>

namespace Engine {

CanvasViewport CanvasViewport::Fit(Vector2 canvasSize, int pixelWidth, int pixelHeight) {
    CanvasViewport view;
    view.canvasSize = canvasSize;
    // At least one pixel keeps the scale above zero, since PixelToCanvas divides by it.
    view.pixelWidth = std::max(pixelWidth, 1);
    view.pixelHeight = std::max(pixelHeight, 1);
    const float sx = static_cast<float>(view.pixelWidth) / canvasSize.x;
    const float sy = static_cast<float>(view.pixelHeight) / canvasSize.y;
    // The smaller ratio keeps the whole canvas visible: 1080 x 1920 in 540 x 1200 gives 0.5 and
    // 0.625, so scale 0.5 and offset (0, 120).
    view.scale = std::min(sx, sy);
    view.offset = {(static_cast<float>(view.pixelWidth) - canvasSize.x * view.scale) / 2,
                   (static_cast<float>(view.pixelHeight) - canvasSize.y * view.scale) / 2};
    return view;
}

Vector2 CanvasViewport::PixelToCanvas(Vector2 pixel) const {
    return {(pixel.x - offset.x) / scale, canvasSize.y - (pixel.y - offset.y) / scale};
}

Vector2 CanvasViewport::CanvasToPixel(Vector2 canvas) const {
    return {offset.x + canvas.x * scale, offset.y + (canvasSize.y - canvas.y) * scale};
}

Rect CanvasViewport::CanvasToPixelRect(Rect canvas) const {
    const Vector2 topLeft = CanvasToPixel({canvas.x, canvas.yMax()});
    return {topLeft.x, topLeft.y, canvas.width * scale, canvas.height * scale};
}

}  // namespace Engine
