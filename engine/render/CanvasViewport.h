#pragma once
// Where the canvas sits in a window: the reference resolution (1080 x 1920 canvas
// units, portrait) scaled uniformly to fit the window's pixels and centred, with
// bars on the two sides that are left over (letterboxing). Converts both ways:
// canvas units have their origin at the bottom-left and y up; window pixels have
// theirs at the top-left and y down.
//
//   auto view = Engine::CanvasViewport::Fit({1080, 1920}, 540, 1200);
//   Engine::Vector2 canvas = view.PixelToCanvas({270, 600});    // (540, 960)

#include "engine/core/Math.h"

namespace Engine {

struct CanvasViewport {
    Vector2 canvasSize{1080, 1920};
    int pixelWidth = 1080;
    int pixelHeight = 1920;
    float scale = 1;  // pixels per canvas unit
    Vector2 offset;   // pixels from the window's top-left to the canvas's top-left

    static CanvasViewport Fit(Vector2 canvasSize, int pixelWidth, int pixelHeight);

    Vector2 PixelToCanvas(Vector2 pixel) const;
    Vector2 CanvasToPixel(Vector2 canvas) const;
    // A canvas rectangle (bottom-left origin) as pixels: x, y of the top-left corner.
    Rect CanvasToPixelRect(Rect canvas) const;
    // The pixels the canvas covers.
    Rect CanvasPixels() const { return {offset.x, offset.y, canvasSize.x * scale, canvasSize.y * scale}; }
};

}  // namespace Engine
