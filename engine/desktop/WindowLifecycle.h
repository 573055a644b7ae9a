#pragma once
// Which events of the desktop window send the application to the background and
// bring it back, as a phone's lifecycle does: minimizing or hiding the window is
// going to the background, restoring or showing it again is coming back. Losing
// and regaining the keyboard focus is neither: a user who switches to another
// window and back has not left the application (and must not be shown an
// app-open ad each time).
//
//   Engine::WindowLifecycle lifecycle;
//   if (auto foreground = lifecycle.OnWindowEvent(event.window.event)) onApplicationState(*foreground);

#include <cstdint>
#include <optional>

namespace Engine {

class WindowLifecycle {
public:
    // The application's new state after an SDL window event (SDL_WINDOWEVENT_*):
    // false for the background, true for the foreground; nothing when it stays.
    std::optional<bool> OnWindowEvent(std::uint8_t windowEvent);

    bool inBackground() const { return _inBackground; }

private:
    bool _inBackground = false;
};

}  // namespace Engine
