// The download queue and "My add-ons". Counters:
//   BM_QueueKeptAndReadBack   a queue of 1,000 small items written (atomically) and read
//                             back: kept_and_read_ms. Target < 20 ms.
//   BM_TwoTransfersAtOnce     two transfers of the queue at once on loopback against one
//                             alone: one_MBps, two_MBps and ratio (two / one). Target ≥ 0.9.
//   BM_MyAddons               "My add-ons" with 1,000 fetched add-ons on the bundled scene:
//                             open_ms (tapped: the entries read, the list filled and pushed,
//                             one frame) and frame_ms (a frame while it scrolls, the median
//                             of 240). Targets: open < 50 ms, frame ≤ 4 ms (the add-on list's).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/addons/AddonManifest.h"
#include "app/addons/myaddons/MyAddonsFiller.h"
#include "app/addons/myaddons/MyAddonsPage.h"
#include "app/addons/page/AddonScene.h"
#include "app/addons/queue/DownloadQueue.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "support/FaultServer.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Addons::DownloadQueue;
using nlohmann::json;

// CPU time of the whole process, summed over its threads, so time spent asleep or waiting on the
// disk is not in it. The starting point is arbitrary to callers: they subtract two readings.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Elapsed time from a clock that never steps back. `FetchAll` needs it because a transfer is
// mostly waiting, which `CpuMs` would miss.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The requests are built once, before the timed loop. Each pass writes the same file again and
// reads it back, so the reported time is the sum of both, and `items_read` is the count from the
// last pass.
void BM_QueueKeptAndReadBack(benchmark::State& state) {
    Testing::TemporaryFolder folder;
    std::vector<DownloadQueue::Request> requests;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "addon-" + std::to_string(i) + ".mcaddon";
        requests.push_back({name, "https://addons.example.org/files/" + name, std::string(64, 'a')});
    }
    const fs::path file = folder.path() / DownloadQueue::FileName;
    std::size_t read = 0;
    for (auto _ : state) {
        DownloadQueue::WriteKept(file, requests);
        read = DownloadQueue::ReadKept(file).size();
    }
    state.counters["items_read"] = static_cast<double>(read);
}
// Real time, because waiting for the file system costs no CPU time and would otherwise drop out of
// the result.
BENCHMARK(BM_QueueKeptAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds for the queue to fetch every one of `names` with `parallel` at a time.
double FetchAll(Testing::FaultServer& server, const std::vector<std::string>& names, int parallel) {
    Testing::TestHost host;
    host.settings().SetInt(DownloadQueue::MaxRunningSetting, parallel);
    auto queue = std::make_shared<DownloadQueue>(host.host().paths().persistentDataPath);
    queue->Resume();
    std::size_t ended = 0;
    // Counts every end whatever its `LoadResult`, so a failed item also lets the loop below
    // finish. `ended` is a plain integer captured by reference: the listener has to run on this
    // thread, and the subscription has to live until the loop is over.
    Engine::Subscription onEnd = queue->OnItemEnd.Listen([&](const std::string&, LoadResult) { ++ended; });
    const double start = WallSeconds();
    std::vector<DownloadQueue::Request> requests;
    requests.reserve(names.size());
    for (const std::string& name : names) requests.push_back({name, server.Url("/" + name), ""});
    queue->AddAll(requests);
    // Runs frames until each name has ended; there is no time limit. The 1 ms sleep keeps the loop
    // from spinning and can lengthen the result by a few milliseconds at most frames' end, little
    // against a 64 MiB body.
    while (ended < names.size()) {
        host.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WallSeconds() - start;
}

void BM_TwoTransfersAtOnce(benchmark::State& state) {
    constexpr std::size_t kSize = 64 * 1024 * 1024;
    Testing::FaultServer server;
    const std::string body(kSize, 'x');
    for (const char* name : {"one.mcaddon", "two.mcaddon"}) server.Serve(std::string("/") + name, {.body = body});
    double one = 0;
    double two = 0;
    for (auto _ : state) {
        // Bytes per second over 1e6, so decimal megabytes: 67,108,864 bytes in 0.1 s give about
        // 671. The next line counts both bodies, so two transfers ending together after 0.2 s also
        // give 671 and a ratio of 1.0.
        one = static_cast<double>(kSize) / FetchAll(server, {"one.mcaddon"}, 1) / 1e6;
        two = static_cast<double>(2 * kSize) / FetchAll(server, {"one.mcaddon", "two.mcaddon"}, 2) / 1e6;
    }
    state.counters["one_MBps"] = one;
    state.counters["two_MBps"] = two;
    state.counters["ratio"] = two / one;
}
// Each of the three passes overwrites `one` and `two`, so the counters show the last pass.
BENCHMARK(BM_TwoTransfersAtOnce)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MyAddons(benchmark::State& state) {
    constexpr int kCount = 1000;
    for (auto _ : state) {
        // Declared before the scene, so it is destroyed after it and the files outlast their
        // users.
        Testing::TemporaryFolder folder;
        const fs::path catalogue = folder.path() / "catalogue.json";
        {
            json list = json::array();
            for (int i = 0; i < kCount; ++i) {
                json record = AddonPagesTesting::Record("Record " + std::to_string(i), 1, 0, "",
                                                        "r" + std::to_string(i) + ".mcaddon");
                list.push_back(record);
            }
            // The temporary stream is flushed and closed at the end of this statement, so the file
            // is complete before its path is handed over.
            std::ofstream(catalogue) << json{{"addons", list}}.dump();
        }
        Addons::Catalogue::SetCatalogueFile(catalogue);
        auto scene = std::make_unique<AddonPagesTesting::AddonScene>();
        const fs::path data = scene->DataFolder();
        auto manifest = AddonManifest::ForFolder(data);
        for (int i = 0; i < kCount; ++i) {
            const std::string name = "r" + std::to_string(i) + ".mcaddon";
            std::ofstream(data / name) << "x";
            // The last field grows with `i`, from 1000 for r0 to 1999 for r999, which makes r999
            // the newest entry.
            manifest->Record({name, 1, "", "", 1000 + i});
        }
        auto& filler = *scene->host.scene().Find("MyAddons")->GetComponent<Addons::MyAddonsFiller>();
        // Timing starts only here, leaving the catalogue, the scene and the 1,000 files out of
        // `open_ms`.
        double start = CpuMs();
        filler.ShowFilledPage();
        scene->host.RunFrames(1);
        benchmark::DoNotOptimize(Engine::UiDrawList::Collect().size());
        state.counters["open_ms"] = CpuMs() - start;
        scene->host.Advance(0.6);
        auto& page = scene->Top<Addons::MyAddonsPage>();
        state.counters["entries"] = static_cast<double>(page.Entries().size());
        Engine::RectTransform& content = *page.scrollRect->content;
        std::vector<double> frames;
        for (int frame = 0; frame < 240; ++frame) {
            const double at = CpuMs();
            content.SetAnchoredPosition({content.anchoredPosition().x, content.anchoredPosition().y + 40});
            scene->host.RunFrames(1);
            benchmark::DoNotOptimize(Engine::UiDrawList::Collect().size());
            frames.push_back(CpuMs() - at);
        }
        // Puts the element of index 120 in its sorted place without sorting the rest: the upper of
        // the two middle values of 240. The frames lose their order here.
        std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
        state.counters["frame_ms"] = frames[frames.size() / 2];
        state.counters["cards"] = static_cast<double>(page.CardObjectCount());
        // How far the scrolling went: the list shows r999 first, newest first.
        const auto inView = page.CardsInUse();
        if (!inView.empty() && inView.front()) {
            // Drops the leading "r"; `stod` then stops at the suffix, so "r876.mcaddon" gives 876.
            state.counters["first_in_view"] = std::stod(inView.front()->FileName().substr(1));
        }
        // The catalogue path is set outside the scene and would outlive this pass, while the
        // folder it points into is deleted at the end of it.
        Addons::Catalogue::SetCatalogueFile({});
    }
}
// One pass, as each builds a whole scene. The benchmark's own time includes that setup, so the
// counters are the figures to read.
BENCHMARK(BM_MyAddons)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
