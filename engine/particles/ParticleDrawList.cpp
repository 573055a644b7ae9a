/*
 * Turns the particles of started systems into screen quads appended to the caller's vector.
 * Collect walks ParticleSystem::Alive(), takes each system's own camera or else the cached scene
 * camera, projects the particles and leaves out those beyond the depth range. It sorts by sorting
 * order only if the quads came out of order.
 */
#include "engine/particles/ParticleDrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/host/Host.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Camera.h"

namespace Engine {
namespace {

// The scene's first active camera, looked up again only when the last one went.
Camera* SceneCamera() {
    static Ref<Camera> cached;
    // The static Ref outlives a host, so it is checked on each call and cleared before a new
    // search.
    if (Camera* c = cached.Get(); c && c->isActiveAndEnabled()) return c;
    cached = nullptr;
    if (!Host::HasCurrent()) return nullptr;
    for (GameObject* root : Host::Current().scene().RootObjects()) {
        if (!root->activeInHierarchy()) continue;
        if (Camera* c = root->GetComponentInChildren<Camera>()) {
            cached = c;
            return c;
        }
    }
    return nullptr;
}

}  // namespace

void ParticleDrawList::Collect(std::vector<ParticleQuad>& out) {
    // Entries already in `out` keep their place: both the order check and the sort start here.
    const std::size_t first = out.size();
    bool sorted = true;
    for (const ParticleSystem* system : ParticleSystem::Alive()) {
        if (!system->isActiveAndEnabled() || system->particles().empty()) continue;
        const Camera* camera = system->camera.Get();
        if (!camera) camera = SceneCamera();
        if (!camera) continue;
        const float unitsPerPixel = camera->UnitsPerPixel();
        const Sprite* sprite = system->sprite.get();
        for (const auto& p : system->particles()) {
            const Vector3 screen = camera->WorldToScreenPoint(p.position);
            if (screen.z < camera->nearClipPlane - 1e-4f || screen.z > camera->farClipPlane) continue;
            ParticleQuad quad;
            quad.center = screen.XY();
            quad.size = system->SizeOf(p) / unitsPerPixel;
            quad.color = system->ColorOf(p);
            quad.sprite = sprite;
            quad.sortingOrder = system->sortingOrder;
            if (out.size() > first && out.back().sortingOrder > quad.sortingOrder) sorted = false;
            out.push_back(quad);
        }
    }
    if (!sorted) {
        // Stable, so quads of equal order keep the sequence of their systems: orders 5, 0, 5
        // become 0, 5, 5 with the first 5 still ahead.
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                         [](const ParticleQuad& a, const ParticleQuad& b) { return a.sortingOrder < b.sortingOrder; });
    }
}

}  // namespace Engine
