// The add-on list at 10, 1,000, 10,000 and 100,000 records, on the bundled scene and
// the manual clock, each size in a process of its own. One run per size prints, as
// counters:
//   read_us_per_record  reading and checking the catalogue file, per record
//   built_ms            "Add-ons" tapped: the list filled and pushed, one frame run
//   frame_ms            a frame while the list scrolls (CPU: frame systems, layout and
//                       the draw walk), the median of 240 frames
//   filter_ms           a keystroke of the search (the cards of the matches placed)
//   exit_ms             every object of the scene destroyed, as at the end of the program
//   rss_MiB, budget_MiB resident memory once the list is built, and 40 MiB + 2 KiB a record
//   cards, drawn        card objects made (add-on and native), draw items in the last frame
//   native_*            the same figures for the list with native-ad cards (the bundled
//                       scene's), whose native cards come and go with the window; each
//                       gets an ad as it comes into view (native_ads_shown)
// Targets: built ≤ 50 ms, frame ≤ 4 ms, exit ≤ 100 ms, rss ≤ budget, read ≤ 10 µs.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/page/AddonScene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "sdk/network_a/NativeAdStandIn.h"
#include "support/ChildFigures.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double RssMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return static_cast<double>(std::stoull(line.substr(6))) / 1024.0;
    return 0;
}

// Written record by record, so that the benchmark itself holds no catalogue in memory.
fs::path WriteCatalogue(const fs::path& folder, std::size_t count) {
    fs::path file = folder / ("catalogue-" + std::to_string(count) + ".json");
    std::ofstream out(file);
    out << "{\"addons\": [";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out << ",\n";
        out << AddonPagesTesting::Record("Record " + std::to_string(i), 3, 0, "1.20",
                                         "r" + std::to_string(i) + ".mcaddon")
                   .dump();
    }
    out << "]}";
    return file;
}

using Bench::Figures;
using Bench::InChild;

Figures MeasureReading(const fs::path& file, std::size_t count) {
    Testing::TestHost host;
    const double start = CpuMs();
    const auto records = Addons::Catalogue::ReadFile(file, "catalogue.json", AddonPagesTesting::kAssets);
    const double read = (CpuMs() - start) * 1000.0 / static_cast<double>(count);
    return {{"read_us_per_record", read}, {"records_read", static_cast<double>(records.size())}};
}

// The list as the bundled scene has it (with native-ad cards, `native_` figures) or
// without them.
Figures MeasureList(const fs::path& file, std::size_t count, bool native) {
    Figures figures;
    const std::string prefix = native ? "native_" : "";
    Addons::Catalogue::SetCatalogueFile(file);
    auto scene = std::make_unique<AddonPagesTesting::AddonScene>();
    if (!native)
        scene->host.scene()
            .FindTemplate("AddonsListPage")
            ->GetComponent<Addons::AddonsListPage>()
            ->nativeAdCardTemplate = {};
    auto& filler = *scene->host.scene().Find("AddonPages/AddonsList")->GetComponent<Addons::AddonDataFiller>();

    double start = CpuMs();
    filler.ShowFilledPage();
    scene->host.RunFrames(1);
    benchmark::DoNotOptimize(Engine::UiDrawList::Collect().size());
    figures[prefix + "built_ms"] = CpuMs() - start;
    scene->host.Advance(0.6);
    figures[prefix + "rss_MiB"] = RssMiB();

    auto& page = scene->Top<Addons::AddonsListPage>();
    Engine::RectTransform& content = *page.addonsScrollRect->content;
    std::vector<double> frames;
    std::vector<Engine::UiDrawItem> items;
    std::size_t ads = 0;
    for (int frame = 0; frame < 240; ++frame) {
        const double at = CpuMs();
        // 40 canvas units a frame, down the list: 2,400 a second.
        content.SetAnchoredPosition({content.anchoredPosition().x, content.anchoredPosition().y + 40});
        // Every native card that comes into view gets an ad at once, as if the
        // network always had one ready.
        for (Ads::NativeComponentsContainer* card : page.NativeCardsInUse())
            if (!card->IsFilled()) card->SetFill(std::make_shared<NetworkA::NativeAdStandIn>(ads++, fs::path{}));
        scene->host.RunFrames(1);
        Engine::UiDrawList::Collect(items);
        frames.push_back(CpuMs() - at);
    }
    figures[prefix + "drawn"] = static_cast<double>(items.size());
    if (native) figures["native_ads_shown"] = static_cast<double>(ads);
    figures[prefix + "cards"] = static_cast<double>(page.CardObjectCount() + page.NativeCardObjectCount());
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    figures[prefix + "frame_ms"] = frames[frames.size() / 2];

    if (!native) {
        start = CpuMs();
        page.searchField->SetText("record 7");
        scene->host.RunFrames(1);
        figures["filter_ms"] = CpuMs() - start;
        figures["shown_after_filter"] = static_cast<double>(page.ShownCount());
    }

    // What the end of the program does to the scene: every object destroyed.
    Engine::Scene& objects = scene->host.scene();
    start = WallMs();
    for (Engine::GameObject* root : objects.RootObjects()) objects.Destroy(*root);
    objects.FlushDestroyed();
    figures[prefix + "exit_ms"] = WallMs() - start;
    figures["budget_MiB"] = 40.0 + 2.0 * static_cast<double>(count) / 1024.0;
    return figures;
}

void BM_AddonList(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Testing::TemporaryFolder folder;
    const fs::path file = WriteCatalogue(folder.path(), count);
    for (auto _ : state) {
        Figures figures = InChild([&] { return MeasureReading(file, count); });
        for (const bool native : {false, true})
            for (auto& [name, value] : InChild([&] { return MeasureList(file, count, native); })) figures[name] = value;
        if (figures.count("exit_ms") == 0 || figures.count("native_exit_ms") == 0)
            state.SkipWithError("the measuring process failed");
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}
BENCHMARK(BM_AddonList)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
