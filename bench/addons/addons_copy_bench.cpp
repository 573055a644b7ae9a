// A 1 GiB packaged add-on copied into the persistent-data folder by the AddonLoader
// (through its main loop, frames every millisecond), against `cp` of the same file in
// the same run followed by `sync` of the copy: the loader puts its copy on the device
// before it names it, so the comparison is with a copy that is as safe. Each iteration times both; the figures are
// medians:
//   cp_MBps, loader_MBps, ratio (cp's time / the loader's; the target is at least 0.9),
//   frames and progress_events.
// The source is made once in the system's temporary folder and removed at exit.
//
//   cmake --build build/default --target addons_copy_bench
//   build/default/bench/addons_copy_bench

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/addons/AddonLoader.h"
#include "engine/platform/Process.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

// 2^30 = 1,073,741,824 bytes, exactly 1024 of the 1 MiB blocks WriteRandomFile writes. Keep it a
// multiple of 1 MiB: the file is written in whole blocks, so another size would be rounded up and
// fail the size check after the loader's copy.
constexpr std::uint64_t FileSize = 1ull << 30;

void WriteRandomFile(const fs::path& path, std::uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    // The fixed seed gives the same bytes on every run, so runs copy identical data.
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> block(1024 * 1024 / sizeof(std::uint64_t));
    for (std::uint64_t written = 0; written < size; written += block.size() * sizeof(std::uint64_t)) {
        for (auto& word : block) word = random();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes its argument by value, so sorting leaves the caller's samples in the order they were
// measured. Five samples give index 2, the true middle; an even count gives the upper of the two
// middle values, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_PackagedCopyVersusCp(benchmark::State& state) {
    Testing::TestHost host;
    const fs::path assets = host.host().paths().packagedAssetsPath;
    const fs::path data = host.host().paths().persistentDataPath;
    WriteRandomFile(assets / "castle.mcaddon", FileSize);
    const fs::path cpCopy = host.dataFolder() / "cp.mcaddon";

    auto& loader = host.scene().CreateObject("AddonLoader").AddComponent<AddonLoader>();
    host.RunFrames(1);
    std::optional<LoadResult> result;
    long long events = 0;
    loader.OnModProgressUpdate.SubscribeUnbound([&](float) { ++events; });
    loader.OnModLoadEnd.SubscribeUnbound([&](LoadResult r) { result = r; });
    loader.IsLoadFromServer = false;
    loader.ModName = "castle.mcaddon";

    std::vector<double> cpSeconds;
    std::vector<double> loaderSeconds;
    std::vector<double> ratios;
    double frames = 0;
    double eventCount = 0;
    for (auto _ : state) {
        const auto cpStart = std::chrono::steady_clock::now();
        const Engine::ProcessResult cp =
            Engine::RunProcess({"cp", (assets / "castle.mcaddon").string(), cpCopy.string()});
        const Engine::ProcessResult synced = Engine::RunProcess({"sync", cpCopy.string()});
        cpSeconds.push_back(Seconds(std::chrono::steady_clock::now() - cpStart));
        if (!cp.started || cp.exitStatus != 0 || synced.exitStatus != 0) {
            state.SkipWithError("cp failed");
            return;
        }
        fs::remove(cpCopy);

        result.reset();
        events = 0;
        long long frameCount = 0;
        const auto start = std::chrono::steady_clock::now();
        loader.AddonLoad();
        while (!result) {
            host.RunFrames(1);
            ++frameCount;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        loaderSeconds.push_back(Seconds(std::chrono::steady_clock::now() - start));
        ratios.push_back(cpSeconds.back() / loaderSeconds.back());
        if (*result != LoadResult::Success || fs::file_size(data / "castle.mcaddon") != FileSize) {
            state.SkipWithError("the loader's copy failed");
            return;
        }
        fs::remove(data / "castle.mcaddon");
        frames += static_cast<double>(frameCount);
        eventCount += static_cast<double>(events);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double megabytes = static_cast<double>(FileSize) / 1e6;
    state.counters["cp_MBps"] = megabytes / Median(cpSeconds);
    state.counters["loader_MBps"] = megabytes / Median(loaderSeconds);
    state.counters["ratio"] = Median(ratios);
    state.counters["frames"] = frames / iterations;
    state.counters["progress_events"] = eventCount / iterations;
}
BENCHMARK(BM_PackagedCopyVersusCp)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
