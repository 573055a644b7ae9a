#pragma once
// Turns SDL's input events into the interface's Input queue: the mouse's left
// button and the first finger on a touch screen are the primary pointer; Escape
// and Android's back key (SDLK_AC_BACK) are the back key (KeyCode::Escape).
// Positions go from window coordinates (top-left, y down) through the letterbox
// into canvas units (bottom-left, y up). Typed text and the IME's composition
// go to Input's typing stream.
//
//   Engine::SdlInputBackend input;
//   input.SetViewport(renderer.viewport(), windowWidth, windowHeight);
//   while (SDL_PollEvent(&e)) input.Handle(e);

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/CanvasViewport.h"

union SDL_Event;

namespace Engine {

class SdlInputBackend {
public:
    // The viewport is in output pixels; window coordinates (what SDL reports for
    // the mouse) may differ from them on high-density screens.
    void SetViewport(const CanvasViewport& viewport, int windowWidth, int windowHeight);

    // Queues what the event means for Input; false when it is not an input event.
    bool Handle(const SDL_Event& event);

    // Starts or stops SDL's text input (the IME, the soft keyboard on a phone) as a
    // focused text field wants it; SDL starts it by itself at start-up.
    void SyncTextInput();

    // Window coordinates to canvas units.
    Vector2 WindowToCanvas(Vector2 window) const;
    // Canvas units to window coordinates, where a click must land to reach them.
    Vector2 CanvasToWindow(Vector2 canvas) const;

private:
    CanvasViewport _viewport;
    float _pixelsPerPointX = 1;
    float _pixelsPerPointY = 1;
    int _windowWidth = 1;
    int _windowHeight = 1;
    bool _mousePressed = false;
    bool _fingerPressed = false;
    std::int64_t _finger = 0;
};

}  // namespace Engine
