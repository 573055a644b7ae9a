// One push of a pooled page, the frames of its show animation, one pop and the
// frames of its hide animation, on the bundled scene and the manual clock. The
// counters say how many pages and canvases exist: they must not grow once warm.
#include <benchmark/benchmark.h>

#include "app/AppEntry.h"
#include "app/page_framework/CanvasForPage.h"
#include "app/page_framework/UIPagesController.h"
#include "app/screens/main_menu/MainMenuPage.h"
#include "app/screens/main_menu/MainMenuPool.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestHost.h"

namespace {

std::size_t CountOf(Engine::Scene& scene, bool canvases) {
    std::size_t count = 0;
    for (Engine::GameObject* root : scene.RootObjects()) {
        count += canvases ? root->GetComponentsInChildren<UI::CanvasForPage>(true).size()
                          : root->GetComponentsInChildren<UI::UIStates::MainMenuPage>(true).size();
    }
    return count;
}

void BM_PooledPageRoundTrip(benchmark::State& state) {
    Testing::TestHost host;
    Engine::RegisterEngineComponents(Engine::ComponentRegistry::Global());
    App::RegisterAppComponents(Engine::ComponentRegistry::Global());
    Engine::SceneLoader loader(host.scene(), std::filesystem::path(AC_SOURCE_DIR) / "assets");
    loader.LoadFile("scene.json");
    App::OnSceneLoaded(host.host());
    host.Advance(10);  // the start page's wait; the main menu is in place
    auto* controller = UI::UIPagesController::Current();
    auto* pool = UI::BasePool<UI::UIStates::MainMenuPage>::Instance;
    if (!controller || !pool || controller->Count() != 1) {
        state.SkipWithError("the bundled scene did not reach the main menu");
        return;
    }
    auto roundTrip = [&] {
        UI::UIStates::MainMenuPage& page = pool->GetFree();
        page.IsShowInterAdAfterHide = false;
        controller->ShowPageLast(page);
        host.Advance(0.4);
        controller->HideLastState();
        host.Advance(0.4);
    };
    roundTrip();  // warm: the second page and its canvas exist from now on
    const std::size_t pages = CountOf(host.scene(), false);
    const std::size_t canvases = CountOf(host.scene(), true);
    for (auto _ : state) roundTrip();
    state.counters["pages"] = static_cast<double>(CountOf(host.scene(), false));
    state.counters["canvases"] = static_cast<double>(CountOf(host.scene(), true));
    state.counters["grew"] = (CountOf(host.scene(), false) != pages || CountOf(host.scene(), true) != canvases) ? 1 : 0;
}
BENCHMARK(BM_PooledPageRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
