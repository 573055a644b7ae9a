#pragma once
// A renderer with no pixels, for tests: each drawn frame keeps the list of what
// would be drawn (UiDrawList and ParticleDrawList), and frames are skipped exactly as the SDL renderer
// skips them, so tests can check idle frames and drawing order.
//
//   Engine::HeadlessRenderer renderer;
//   host.loop().AddSystem(renderer);
//   host.RunFrame();
//   EXPECT_EQ(renderer.lastFrame().size(), 3u);

#include <vector>

#include "engine/particles/ParticleDrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class HeadlessRenderer final : public Renderer {
public:
    const std::vector<UiDrawItem>& lastFrame() const { return _items; }
    // The particle quads of the last drawn frame (counted, never drawn).
    const std::vector<ParticleQuad>& lastParticles() const { return _quads; }
    // Refuses: there are no pixels to save (InvalidOperationException).
    void SaveScreenshot(const std::filesystem::path& file) override;

protected:
    void Draw() override;

private:
    std::vector<UiDrawItem> _items;
    std::vector<ParticleQuad> _quads;
};

}  // namespace Engine
