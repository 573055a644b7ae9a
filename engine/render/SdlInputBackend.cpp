#include "engine/render/SdlInputBackend.h"

#include <SDL.h>

#include "engine/ui/Input.h"

namespace Engine {
namespace {

KeyCode KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::Shift;
        default:
            return KeyCode::None;
    }
}

}  // namespace

void SdlInputBackend::SetViewport(const CanvasViewport& viewport, int windowWidth, int windowHeight) {
    _viewport = viewport;
    // A size of zero or less falls back to the viewport's pixel size, which makes the ratio below
    // 1 and avoids dividing by zero. With 1080 pixels across a 540-wide window the ratio is 2, so
    // window x 100 becomes pixel 200.
    _windowWidth = windowWidth > 0 ? windowWidth : viewport.pixelWidth;
    _windowHeight = windowHeight > 0 ? windowHeight : viewport.pixelHeight;
    _pixelsPerPointX = static_cast<float>(viewport.pixelWidth) / static_cast<float>(_windowWidth);
    _pixelsPerPointY = static_cast<float>(viewport.pixelHeight) / static_cast<float>(_windowHeight);
}

Vector2 SdlInputBackend::WindowToCanvas(Vector2 window) const {
    return _viewport.PixelToCanvas({window.x * _pixelsPerPointX, window.y * _pixelsPerPointY});
}

Vector2 SdlInputBackend::CanvasToWindow(Vector2 canvas) const {
    const Vector2 pixel = _viewport.CanvasToPixel(canvas);
    return {pixel.x / _pixelsPerPointX, pixel.y / _pixelsPerPointY};
}

bool SdlInputBackend::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL repeats touches as mouse events; the finger events below have them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            if (_fingerPressed) return true;
            _mousePressed = true;
            Input::PushPointerDown(
                WindowToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            if (!_mousePressed) return true;
            _mousePressed = false;
            Input::PushPointerUp(
                WindowToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || _fingerPressed) return true;
            Input::PushPointerMove(
                WindowToCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
            return true;
        case SDL_FINGERDOWN:
            // Only the first finger is the pointer; others are ignored until it lifts.
            if (_fingerPressed || _mousePressed) return true;
            _fingerPressed = true;
            _finger = event.tfinger.fingerId;
            Input::PushPointerDown(WindowToCanvas({event.tfinger.x * static_cast<float>(_windowWidth),
                                                   event.tfinger.y * static_cast<float>(_windowHeight)}));
            return true;
        case SDL_FINGERMOTION:
            if (!_fingerPressed || event.tfinger.fingerId != _finger) return true;
            Input::PushPointerMove(WindowToCanvas({event.tfinger.x * static_cast<float>(_windowWidth),
                                                   event.tfinger.y * static_cast<float>(_windowHeight)}));
            return true;
        case SDL_FINGERUP:
            if (!_fingerPressed || event.tfinger.fingerId != _finger) return true;
            _fingerPressed = false;
            Input::PushPointerUp(WindowToCanvas({event.tfinger.x * static_cast<float>(_windowWidth),
                                                 event.tfinger.y * static_cast<float>(_windowHeight)}));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = KeyOf(event.key.keysym.sym);
            if (key == KeyCode::None) return true;
            if (event.type == SDL_KEYDOWN) {
                if (event.key.repeat == 0) Input::PushKeyDown(key);
                // Editing keys go to a focused text field with their auto-repeats.
                if (key == KeyCode::Backspace || key == KeyCode::Delete || key == KeyCode::LeftArrow ||
                    key == KeyCode::RightArrow || key == KeyCode::Home || key == KeyCode::End ||
                    (key == KeyCode::Return && event.key.repeat == 0))
                    Input::PushEditKey(key, (event.key.keysym.mod & KMOD_SHIFT) != 0);
            } else {
                Input::PushKeyUp(key);
            }
            return true;
        }
        case SDL_TEXTINPUT:
            Input::PushText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            Input::PushComposition(event.edit.text, event.edit.start);
            return true;
        default:
            return false;
    }
}

void SdlInputBackend::SyncTextInput() {
    const bool wanted = Input::textInputWanted();
    if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace Engine
