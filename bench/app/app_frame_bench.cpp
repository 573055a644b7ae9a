// The desktop program's start-up and frames, headless (SDL's software renderer
// into a picture, no display, the dummy sound driver), on the bundled assets:
//   - start-up to the first rendered frame (target: 100 ms wall);
//   - an idle frame, where nothing moves or changes (target: 0.2 ms CPU);
//   - a frame while a full-screen page slides, drawn at 1080 x 1920 (target: 8 ms);
//   - a frame while the add-on list of the bundled catalogue scrolls, at the window's
//     540 x 960: the frame systems, the layout, the draw walk and the pixels drawn by
//     SDL's software renderer, which is most of what a real frame costs (the list
//     bench's frame_ms leaves the pixels out).
// Wall times move with the machine's load far more than CPU times: bench/run prints
// the load beside them.
//
// The whole process takes longer to its first frame than this start-up: loading and
// relocating its 113 shared libraries (SDL2_mixer's decoders, curl's TLS and
// Kerberos stack) costs 20-40 ms before main, and the first run in a data folder
// writes the settings twice with an fsync each (about 10 ms on an idle disk, far
// more on a busy one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AppEntry.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/localization/TextBlanks.h"
#include "app/page_framework/UIPagesController.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/Program.h"
#include "engine/host/Host.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/AppConfig.h"
#include "engine/ui/RectTransform.h"
#include "support/TestHost.h"

namespace {

// The application's own keys of app.json, as addon-catalogue's start allows them.
void AllowApplicationKeys() {
    Engine::AppConfig::AllowApplicationKey("CatalogueUrl");
    Engine::AppConfig::AllowApplicationKey("CataloguePublicKey");
    for (const auto& [blank, key] : Localization::TextBlanks::KeysOfBlanks())
        Engine::AppConfig::AllowApplicationKey(key);
}

Engine::ProgramOptions Options(const std::filesystem::path& data) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AllowApplicationKeys();
    Engine::ProgramOptions options;
    options.assets = std::filesystem::path(AC_SOURCE_DIR) / "assets";
    options.data = data;
    options.headless = true;
    options.logLevel = Engine::LogLevel::Warning;
    return options;
}

Engine::ProgramHooks Hooks() { return {App::RegisterAppComponents, App::OnSceneLoaded}; }

void BM_StartupToFirstFrame(benchmark::State& state) {
    Testing::TemporaryFolder data;
    for (auto _ : state) {
        auto program = std::make_unique<Engine::Program>(Options(data.path()), Hooks());
        program->Start();
        program->Step();
        if (program->renderer().framesDrawn() != 1) state.SkipWithError("the first frame drew nothing");
        state.PauseTiming();  // shutting down is not start-up
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_IdleFrame(benchmark::State& state) {
    Testing::TemporaryFolder data;
    Engine::Program program(Options(data.path()), Hooks());
    program.Start();
    // The start page's load and the slide to the main menu run first; then nothing
    // moves: layouts have settled and no animation runs.
    for (int i = 0; i < 60 * 12; ++i) program.Step();
    const auto drawn = program.renderer().framesDrawn();
    for (auto _ : state) program.Step();
    if (program.renderer().framesDrawn() != drawn) state.SkipWithError("an idle frame drew");
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_SlidingPageFrame1080x1920(benchmark::State& state) {
    Testing::TemporaryFolder data;
    auto options = Options(data.path());
    options.size = std::make_pair(1080, 1920);
    options.scene = "widgets_scene.json";  // a full-screen page with pictures, texts and a list
    Engine::Program program(options, Hooks());
    program.Start();
    for (int i = 0; i < 10; ++i) program.Step();
    auto* page = program.host().scene().Find("Canvas/MainScreen")->GetTransform<Engine::RectTransform>();
    float x = 0;
    for (auto _ : state) {
        // The page moves across the screen as a page transition moves it.
        x = x >= 1080 ? 0 : x + 36;
        page->SetAnchoredPosition({x, 0});
        program.Step();
    }
    state.counters["frames_drawn"] = static_cast<double>(program.renderer().framesDrawn());
}
BENCHMARK(BM_SlidingPageFrame1080x1920)->Unit(benchmark::kMillisecond);

void BM_ScrollingListFrame540x960(benchmark::State& state) {
    Testing::TemporaryFolder data;
    auto options = Options(data.path());
    options.size = std::make_pair(540, 960);
    Engine::Program program(options, Hooks());
    program.Start();
    // The start page, the slide to the main menu, then the list as the menu's button opens it.
    for (int i = 0; i < 60 * 12; ++i) program.Step();
    Engine::GameObject* list = program.host().scene().Find("AddonPages/AddonsList");
    if (!list) {
        state.SkipWithError("the scene has no add-on list");
        return;
    }
    list->GetComponent<Addons::AddonDataFiller>()->ShowFilledPage();
    for (int i = 0; i < 60; ++i) program.Step();
    auto* page = dynamic_cast<Addons::AddonsListPage*>(UI::UIPagesController::Current()->Top());
    if (!page) {
        state.SkipWithError("the list did not open");
        return;
    }
    Engine::RectTransform& content = *page->addonsScrollRect->content;
    const auto drawn = program.renderer().framesDrawn();
    float y = 0;
    for (auto _ : state) {
        // Down the list and back, 40 canvas units a frame.
        y = y >= 1600 ? 0 : y + 40;
        content.SetAnchoredPosition({content.anchoredPosition().x, y});
        program.Step();
    }
    state.counters["frames_drawn"] = static_cast<double>(program.renderer().framesDrawn() - drawn);
}
BENCHMARK(BM_ScrollingListFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace
