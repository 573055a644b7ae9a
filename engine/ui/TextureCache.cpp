/*
 * Maps each file name to a weak pointer, so a live texture is found without being kept alive. Get
 * returns the held one or loads and records a new one, sweeping dead entries now and then.
 */
#include "engine/ui/TextureCache.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/MainThread.h"

namespace Engine {
namespace {

struct Entries {
    std::unordered_map<std::string, std::weak_ptr<Texture>> byFile;
    // The map is swept of let-go entries when it reaches this size.
    std::size_t sweepAt = 64;

    void SweepIfDue() {
        if (byFile.size() < sweepAt) return;
        std::erase_if(byFile, [](const auto& entry) { return entry.second.expired(); });
        // Waiting for twice the survivors keeps sweeps rare: 100 live entries put the next one at
        // 200.
        sweepAt = std::max<std::size_t>(64, 2 * byFile.size());
    }
};

Entries& Cache() {
    static Entries entries;
    return entries;
}

}  // namespace

std::shared_ptr<Texture> TextureCache::Get(const std::string& file) {
    ENGINE_ASSERT_MAIN_THREAD("TextureCache::Get");
    Entries& cache = Cache();
    if (auto it = cache.byFile.find(file); it != cache.byFile.end()) {
        if (std::shared_ptr<Texture> held = it->second.lock()) return held;
    }
    // Loading comes first, so if it throws, the entry and the sweep are left alone. The iterator
    // above must not be reused, as the sweep may erase its entry.
    std::shared_ptr<Texture> loaded = Texture::Load(file);
    cache.SweepIfDue();
    cache.byFile[file] = loaded;
    return loaded;
}

bool TextureCache::IsHeld(const std::string& file) {
    const Entries& cache = Cache();
    auto it = cache.byFile.find(file);
    return it != cache.byFile.end() && !it->second.expired();
}

std::size_t TextureCache::HeldCount() {
    const Entries& cache = Cache();
    return static_cast<std::size_t>(std::count_if(cache.byFile.begin(), cache.byFile.end(),
                                                  [](const auto& entry) { return !entry.second.expired(); }));
}

}  // namespace Engine
