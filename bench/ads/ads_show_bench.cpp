// The ads controller around a full-screen show, on the SDK stand-ins: one
// interstitial shown through the controller and closed, with the next one loaded
// again (network A's real unit, its stand-in ending the ad at once, so the ad's
// own display time is not counted), and the frames of a page with a banner on
// screen, counting the allocations each frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../../tests/app/ads/StandInWorld.h"

// Counts every allocation of the program; the replaced operators are a matched
// pair, which the compiler cannot see through the library's inlined calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::shared_ptr<Ads::GeneralAdSettings> NoCoolDown() {
    return std::make_shared<Ads::GeneralAdSettings>(
        false, 0.0f, nullptr,
        std::make_shared<const Ads::AdmobParameters>(Ads::AdmobKeys{"banner", "inter", "", "", ""}, 3, 0), nullptr);
}

void BM_InterstitialShowAndCloseThroughTheController(benchmark::State& state) {
    AdsTests::StandInWorld world(
        R"({"networkA": {"interstitial": {"loads": ["fill"], "show": "close", "showMs": 0}}})");
    Ads::AdsController& controller = world.MakeController(NoCoolDown());
    world.Frames(8);
    int results = 0;
    for (auto _ : state) {
        controller.ShowInterAd([&](Ads::AdsResult) { ++results; });
        // The close is reported on the stand-in's thread, reaches the main loop,
        // and the next ad is requested and received: a few frames.
        for (int i = 0; i < 8 && (controller.IsAdsShowing() || !controller.interAdWaterfall().IsLoaded()); ++i)
            world.Frames(1);
    }
    if (results != static_cast<int>(state.iterations())) state.SkipWithError("a show did not end");
}
BENCHMARK(BM_InterstitialShowAndCloseThroughTheController)->Unit(benchmark::kMicrosecond);

// The same frames with nothing to show, to subtract: what the frames cost alone.
void BM_FramesOfAnIdleScene(benchmark::State& state) {
    AdsTests::StandInWorld world(R"({})");
    world.MakeController(NoCoolDown());
    world.Frames(8);
    for (auto _ : state) world.Frames(4);
}

void BM_FrameWithNoAdsAtAll(benchmark::State& state) {
    Testing::TestHost host;
    host.RunFrames(10);
    const long long before = allocations.load();
    for (auto _ : state) host.RunFrames(1);
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithNoAdsAtAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramesOfAnIdleScene)->Unit(benchmark::kMicrosecond);

void BM_FrameWithABannerOnScreen(benchmark::State& state) {
    AdsTests::StandInWorld world(R"({"networkA": {"banner": {"loads": ["fill"]}}})");
    world.MakeController(NoCoolDown());
    world.Frames(10);
    if (!world.Shows("Test banner: network A")) state.SkipWithError("no banner on screen");
    world.Frames(10);
    const long long before = allocations.load();
    for (auto _ : state) world.host.RunFrames(1);
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithABannerOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
