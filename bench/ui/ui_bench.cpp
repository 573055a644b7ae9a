// Interface hot paths: one pointer raycast over 500 graphics on 5 canvases, an
// immediate rebuild of a 200-row vertical list, and one frame of 1,000 running
// tweens.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestHost.h"

namespace {

// 5 canvases x (10 panels x (1 + 9 images)) = 500 graphics. The pointer is over
// one image of the lowest canvas only, so the raycast walks every canvas.
void BM_Raycast500GraphicsOn5Canvases(benchmark::State& state) {
    Testing::TestHost host;
    for (int c = 0; c < 5; ++c) {
        Engine::GameObject& canvas = host.CreateCanvas("Canvas" + std::to_string(c), c);
        for (int p = 0; p < 10; ++p) {
            const float x = c == 0 ? 0.0f : 200.0f;
            Engine::GameObject& panel = host.CreateUiObject(
                canvas, "Panel", Engine::Rect{x, 100.0f + 150.0f * static_cast<float>(p), 800, 140});
            panel.AddComponent<Engine::Image>();
            for (int i = 0; i < 9; ++i)
                host.CreateUiObject(panel, "Image", Engine::Rect{10.0f + 80.0f * static_cast<float>(i), 10, 70, 120})
                    .AddComponent<Engine::Image>();
        }
    }
    host.RunFrames(1);
    const Engine::EventSystem& events = *Engine::EventSystem::Current();
    const Engine::Vector2 point{50, 150};
    if (!events.Raycast(point).isValid()) state.SkipWithError("the point hits nothing");
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast(point));
}
BENCHMARK(BM_Raycast500GraphicsOn5Canvases)->Unit(benchmark::kMicrosecond);

// The same scene, every hit under the pointer, topmost first.
void BM_RaycastAll500GraphicsOn5Canvases(benchmark::State& state) {
    Testing::TestHost host;
    for (int c = 0; c < 5; ++c) {
        Engine::GameObject& canvas = host.CreateCanvas("Canvas" + std::to_string(c), c);
        for (int p = 0; p < 10; ++p) {
            Engine::GameObject& panel = host.CreateUiObject(
                canvas, "Panel", Engine::Rect{0, 100.0f + 150.0f * static_cast<float>(p), 800, 140});
            panel.AddComponent<Engine::Image>();
            for (int i = 0; i < 9; ++i)
                host.CreateUiObject(panel, "Image", Engine::Rect{10.0f + 80.0f * static_cast<float>(i), 10, 70, 120})
                    .AddComponent<Engine::Image>();
        }
    }
    host.RunFrames(1);
    const Engine::EventSystem& events = *Engine::EventSystem::Current();
    for (auto _ : state) benchmark::DoNotOptimize(events.RaycastAll({50, 150}));
}
BENCHMARK(BM_RaycastAll500GraphicsOn5Canvases)->Unit(benchmark::kMicrosecond);

// A list content (vertical group + content size fitter) of 200 rows, each an image
// with a preferred height and a text child; the spacing changes every iteration so
// every row really moves.
void BM_ForceRebuildVerticalListOf200(benchmark::State& state) {
    Testing::TestHost host;
    Engine::GameObject& canvas = host.CreateCanvas("Canvas");
    Engine::GameObject& content = host.CreateUiObject(canvas, "Content", Engine::Rect{0, 0, 1000, 100});
    auto& group = content.AddComponent<Engine::VerticalLayoutGroup>();
    group.SetChildControlWidth(true);
    group.SetChildForceExpandWidth(true);
    group.SetChildControlHeight(true);
    content.AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 200; ++i) {
        Engine::GameObject& row = host.CreateUiObject(content, "Row", Engine::Rect{0, 0, 100, 100});
        row.AddComponent<Engine::Image>();
        row.AddComponent<Engine::LayoutElement>().SetPreferredHeight(120);
        host.CreateUiObject(row, "Title", Engine::Rect{0, 0, 300, 60}).AddComponent<Engine::Text>().SetText("Castle");
    }
    host.RunFrames(1);
    auto& rect = *content.GetTransform<Engine::RectTransform>();
    float spacing = 4;
    for (auto _ : state) {
        spacing = spacing == 4 ? 5 : 4;
        group.SetSpacing(spacing);
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    }
    if (rect.rect().height < 200 * 120) state.SkipWithError("the list was not laid out");
}
BENCHMARK(BM_ForceRebuildVerticalListOf200)->Unit(benchmark::kMicrosecond);

// 1,000 float tweens mid-way through, advanced by one 60 Hz frame.
void BM_Advance1000RunningTweens(benchmark::State& state) {
    Testing::TestHost host;
    std::vector<float> values(1000, 0.0f);
    for (float& v : values) {
        Engine::Tweens::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0e6f)
            ->SetEase(Engine::Ease::OutQuad);
    }
    Engine::TweenManager& tweens = host.ui().tweens();
    tweens.Update(1.0f / 60, 1.0f / 60);
    for (auto _ : state) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    if (tweens.ActiveCount() != 1000) state.SkipWithError("tweens ended early");
}
BENCHMARK(BM_Advance1000RunningTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
