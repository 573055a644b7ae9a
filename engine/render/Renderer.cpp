#include "engine/render/Renderer.h"

#include "engine/ui/UiChangeCounter.h"

namespace Engine {

bool Renderer::DrawFrame(bool force) {
    const std::uint64_t now = UiChangeCounter::Value();
    if (!force && !_invalid && now == _lastDrawn) return false;
    Draw();
    // Read the counter before drawing: a change made while drawing (a text laying
    // itself out) must not hide a later real change.
    _lastDrawn = now;
    _invalid = false;
    ++_framesDrawn;
    return true;
}

}  // namespace Engine
