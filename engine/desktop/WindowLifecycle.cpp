#include "engine/desktop/WindowLifecycle.h"

#include <SDL.h>

namespace Engine {

std::optional<bool> WindowLifecycle::OnWindowEvent(std::uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (_inBackground) return std::nullopt;
            _inBackground = true;
            return false;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        // A minimized window takes no focus: if it gets it, it has come back, even
        // where the window manager says nothing else.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!_inBackground) return std::nullopt;
            _inBackground = false;
            return true;
        default:
            return std::nullopt;
    }
}

}  // namespace Engine
