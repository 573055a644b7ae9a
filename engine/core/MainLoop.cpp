#include "engine/core/MainLoop.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

template <class F>
void Guarded(const char* stage, F&& f) {
    try {
        f();
    } catch (...) {
        Log::CurrentException(stage);
    }
}

}  // namespace

MainLoop::MainLoop(const Clock& clock, MainThreadQueue& queue, Scene& scene, TaskScheduler& tasks)
    : _clock(clock), _queue(queue), _scene(scene), _tasks(tasks) {}

void MainLoop::AddSystem(FrameSystem& system) {
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end()) _systems.push_back(&system);
}

void MainLoop::RemoveSystem(FrameSystem& system) { std::erase(_systems, &system); }

void MainLoop::RunFrame() {
    ENGINE_ASSERT_MAIN_THREAD("MainLoop::RunFrame");
    const TimePoint now = _clock.Now();
    const float delta = _first ? 0.0f : static_cast<float>(ToSeconds(now - _lastFrame));
    _first = false;
    _lastFrame = now;
    Time::BeginFrame(delta);
    _tasks.BeginFrame(Time::frameCount());

    _queue.Drain();
    const std::vector<FrameSystem*> systems = _systems;  // a system may add another mid-frame
    for (auto* s : systems) Guarded("input", [s] { s->OnInput(); });
    for (auto* s : systems) Guarded("physics", [s] { s->OnPhysics(); });
    _scene.RunUpdate();
    _tasks.ResumeDue();
    const float scaled = Time::deltaTime();
    for (auto* s : systems) Guarded("tweens", [s, scaled] { s->OnTweens(scaled); });
    _scene.RunLateUpdate();
    for (auto* s : systems) Guarded("layout", [s] { s->OnLayout(); });
    for (auto* s : systems) Guarded("render", [s] { s->OnRender(); });
    _scene.FlushDestroyed();
}

}  // namespace Engine
