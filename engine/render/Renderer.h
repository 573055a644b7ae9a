#pragma once
// Draws the interface at the end of every frame (step 8, after the layouts), but
// only when something shown changed since the last picture: UiChangeCounter tells.
// An idle frame therefore costs one comparison and the window keeps its picture.
//
//   Engine::SdlRenderer renderer(sdlRenderer, fonts);
//   host.loop().AddSystem(renderer);          // draws in OnRender
//   renderer.Invalidate();                    // the window was uncovered: draw again
//   renderer.SaveScreenshot("shot.png");
//
// SdlRenderer draws with SDL2; HeadlessRenderer only records what it would draw,
// for tests that need no pixels.

#include <cstdint>
#include <filesystem>

#include "engine/core/MainLoop.h"

namespace Engine {

class Renderer : public FrameSystem {
public:
    // Draws when the interface changed since the last picture, or when forced;
    // true when it drew.
    bool DrawFrame(bool force = false);
    // The next frame draws even if nothing changed (the output was resized or
    // uncovered).
    void Invalidate() { _invalid = true; }
    // Draws the current picture into a PNG file; throws the I/O family on failure.
    virtual void SaveScreenshot(const std::filesystem::path& file) = 0;

    std::uint64_t framesDrawn() const { return _framesDrawn; }

    void OnRender() override { DrawFrame(); }

protected:
    virtual void Draw() = 0;

private:
    std::uint64_t _lastDrawn = 0;
    std::uint64_t _framesDrawn = 0;
    bool _invalid = true;
};

}  // namespace Engine
