#include "engine/render/HeadlessRenderer.h"

#include "engine/core/Exceptions.h"

namespace Engine {

void HeadlessRenderer::Draw() {
    _items.clear();
    UiDrawList::Collect(_items);
    _quads.clear();
    ParticleDrawList::Collect(_quads);
}

void HeadlessRenderer::SaveScreenshot(const std::filesystem::path& file) {
    throw InvalidOperationException("the headless renderer has no pixels to save in " + file.string());
}

}  // namespace Engine
