// Tap effects at their busiest: 20 effects of 50 particles each playing at once.
// One frame simulates them all and builds the renderer's particle quads. The
// allocations counter reports heap allocations per frame once everything is warm
// (it should read 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleDrawList.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Camera.h"
#include "support/TestHost.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Counts every allocation of the program; the benchmark reads the difference
// across its timed loop. GCC cannot see that the replaced new and delete pair up.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void BM_Simulate20EffectsOf50ParticlesAndBuildQuads(benchmark::State& state) {
    Testing::TestHost host;
    host.SetScreen(1080, 1920);
    Engine::GameObject& cameraObject = host.scene().CreateObject("Main Camera");
    cameraObject.AddComponent<Engine::Camera>();
    cameraObject.transform().SetPosition({0, 0, -10});
    std::vector<Engine::ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        Engine::GameObject& object = host.scene().CreateObject("TapEffect");
        auto& system = object.AddComponent<Engine::ParticleSystem>();
        system.burstCount = 50;
        system.maxParticles = 50;
        system.duration = 0.05f;
        system.startLifetime = 1e6f;  // they live through the whole benchmark
        system.startSpeedMin = 180;
        system.startSpeedMax = 420;
        system.startSize = 30;
        system.endSize = 6;
        system.gravity = {0, -900};
        system.transform().SetPosition({static_cast<float>(i * 40 - 400), 0, -9.7f});
        system.Play();
        systems.push_back(&system);
    }
    std::vector<Engine::ParticleQuad> quads;
    auto frame = [&] {
        for (Engine::ParticleSystem* system : systems) system->Simulate(1.0f / 60.0f);
        quads.clear();
        Engine::ParticleDrawList::Collect(quads);
    };
    frame();  // warm: the quad list and the camera lookup
    if (quads.size() != 1000) state.SkipWithError("expected 1000 quads");
    const long long before = allocations.load();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_Simulate20EffectsOf50ParticlesAndBuildQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
