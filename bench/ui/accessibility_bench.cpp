// The accessibility tree's upkeep on the add-on list at 10,000 records (the bundled
// scene, the manual clock). Counters:
//   frame_ms        a frame while the list scrolls, with no client: the frame systems,
//                   layout and the draw walk (median of 240)
//   tree_ms         the tree's rebuild after each of those frames, as a connected
//                   client makes it (median)
//   tree_percent    tree_ms against frame_ms (a frame without pixels: the
//                   walk the tree makes is that frame's own size)
//   builds_idle     rebuilds while no client asked, over the scrolling: target 0
//   unchanged_us    a client's look at the tree when nothing changed
//   nodes           nodes in the tree of the list page
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <fstream>

#include "app/AppEntry.h"
#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/page/AddonScene.h"
#include "app/localization/TextBlanks.h"
#include "engine/automation/SceneQuery.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/Program.h"
#include "engine/scene/AppConfig.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiDrawList.h"
#include "support/TestHost.h"

namespace {

// The application's own keys of app.json, as addon-catalogue's start allows them.
void AllowApplicationKeys() {
    Engine::AppConfig::AllowApplicationKey("CatalogueUrl");
    Engine::AppConfig::AllowApplicationKey("CataloguePublicKey");
    for (const auto& [blank, key] : Localization::TextBlanks::KeysOfBlanks())
        Engine::AppConfig::AllowApplicationKey(key);
}

namespace fs = std::filesystem;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

fs::path WriteCatalogue(const fs::path& folder, std::size_t count) {
    fs::path file = folder / "catalogue.json";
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

Engine::ScrollRect* ListScroll() {
    for (const auto& n : Engine::AccessibilityTree::Current().nodes()) {
        if (n.role != Engine::AccessibleRole::ScrollArea || !n.object) continue;
        if (auto* s = n.object->GetComponent<Engine::ScrollRect>()) return s;
    }
    return nullptr;
}

void BM_TreeUpkeepOnTheListAt10000(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("accessibility-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Addons::Catalogue::SetCatalogueFile(WriteCatalogue(folder, 10000));
    for (auto _ : state) {
        AddonPagesTesting::AddonScene scene;
        scene.Tap("Add-ons");
        Engine::AccessibilityTree& tree = Engine::AccessibilityTree::Current();
        Engine::ScrollRect* scroll = ListScroll();
        if (std::getenv("AC_BENCH_DUMP")) fputs(tree.Describe().c_str(), stderr);
        if (!scroll || !scroll->content) {
            state.SkipWithError("no list on the page");
            break;
        }
        Engine::RectTransform& content = *scroll->content;
        std::vector<Engine::UiDrawItem> items;
        auto step = [&] {
            content.SetAnchoredPosition({content.anchoredPosition().x, content.anchoredPosition().y + 40});
            scene.host.RunFrames(1);
            Engine::UiDrawList::Collect(items);  // the renderer's walk, as a drawn frame makes it
        };
        // No client: the frames alone, and no rebuild.
        const auto buildsBefore = tree.builds();
        std::vector<double> frames;
        for (int i = 0; i < 240; ++i) {
            const double at = CpuMs();
            step();
            frames.push_back(CpuMs() - at);
        }
        state.counters["builds_idle"] = static_cast<double>(tree.builds() - buildsBefore);
        // A client looks after every frame.
        std::vector<double> rebuilds;
        for (int i = 0; i < 240; ++i) {
            step();
            const double at = CpuMs();
            benchmark::DoNotOptimize(tree.nodes().size());
            rebuilds.push_back(CpuMs() - at);
        }
        const double at = CpuMs();
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(tree.nodes().size());
        state.counters["unchanged_us"] = (CpuMs() - at);  // 1000 looks: ms total is µs each
        state.counters["nodes"] = static_cast<double>(tree.nodes().size());
        state.counters["frame_ms"] = Median(frames);
        state.counters["tree_ms"] = Median(rebuilds);
        state.counters["tree_percent"] = 100.0 * Median(rebuilds) / Median(frames);
    }
    Addons::Catalogue::SetCatalogueFile({});
    fs::remove_all(folder);
}
BENCHMARK(BM_TreeUpkeepOnTheListAt10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same in the program as it runs (headless, drawn in pixels at 1080x1920), at
// text sizes 100 % and 200 %:
//   program_frame_ms      a whole frame while the list scrolls, drawing included
//   program_tree_ms       the tree's rebuild after it, as a connected client makes it
//   program_tree_percent  the one against the other                  target: < 5 %
// state.range(0): the text scale in percent (100, and 200 where every text is
// measured and laid out twice as large).
void BM_TreeUpkeepInTheProgramAt10000(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AllowApplicationKeys();
    Testing::TemporaryFolder data;
    Addons::Catalogue::SetCatalogueFile(WriteCatalogue(data.path(), 10000));
    Engine::ProgramOptions options;
    options.assets = fs::path(AC_SOURCE_DIR) / "assets";
    options.data = data.path() / "data";
    options.headless = true;
    options.logLevel = Engine::LogLevel::Error;
    options.size = std::make_pair(1080, 1920);
    options.textScale = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) {
        Engine::Program program(options, {App::RegisterAppComponents, App::OnSceneLoaded});
        program.Start();
        for (int i = 0; i < 60 * 10; ++i) program.Step();
        const Engine::TapTarget target = Engine::SceneQuery::ControlWithText("Add-ons");
        if (!target.object) {
            state.SkipWithError("no \"Add-ons\" on the main menu");
            break;
        }
        Engine::Input::PushPointerDown(target.point);
        Engine::Input::PushPointerUp(target.point);
        for (int i = 0; i < 60; ++i) program.Step();
        Engine::AccessibilityTree& tree = Engine::AccessibilityTree::Current();
        Engine::ScrollRect* scroll = ListScroll();
        if (!scroll || !scroll->content) {
            state.SkipWithError("no list on the page");
            break;
        }
        Engine::RectTransform& content = *scroll->content;
        std::vector<double> frames;
        std::vector<double> rebuilds;
        for (int i = 0; i < 240; ++i) {
            content.SetAnchoredPosition({content.anchoredPosition().x, content.anchoredPosition().y + 40});
            const double at = CpuMs();
            program.Step();
            const double drawn = CpuMs();
            benchmark::DoNotOptimize(tree.nodes().size());
            rebuilds.push_back(CpuMs() - drawn);
            frames.push_back(drawn - at);
        }
        state.counters["program_frame_ms"] = Median(frames);
        state.counters["program_tree_ms"] = Median(rebuilds);
        state.counters["program_tree_percent"] = 100.0 * Median(rebuilds) / Median(frames);
    }
    Addons::Catalogue::SetCatalogueFile({});
}
BENCHMARK(BM_TreeUpkeepInTheProgramAt10000)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
