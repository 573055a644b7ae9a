#include "engine/core/MainLoop.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/LoopWake.h"
#include "engine/core/MainThread.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// One host, so one loop, runs at a time; a frame asked for is the running loop's.
bool nextFrameRequested = false;
}  // namespace

MainLoop::MainLoop(const Clock& clock, MainThreadQueue& queue, Scene& scene, TaskScheduler& tasks)
    : _clock(clock),
      _queue(queue),
      _scene(scene),
      _tasks(tasks),
      _previousQueue(MainThreadQueue::MakeCurrent(queue.link())) {}

MainLoop::~MainLoop() {
    // A loop that goes before a later one leaves the later one's queue in place.
    if (MainThreadQueue::Current() == _queue.link()) MainThreadQueue::MakeCurrent(std::move(_previousQueue));
}

// Adding a system twice has no effect. Systems run in the order they were added and are not owned,
// so each must be removed before it is destroyed.
void MainLoop::AddSystem(FrameSystem& system) {
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end()) _systems.push_back(&system);
}

void MainLoop::RemoveSystem(FrameSystem& system) {
    auto it = std::find(_systems.begin(), _systems.end(), &system);
    if (it == _systems.end()) return;
    // During a frame the slot is only emptied, so the phases still to come skip it
    // and the others keep their places; the frame's end closes the gap.
    if (_inFrame) {
        *it = nullptr;
    } else {
        _systems.erase(it);
    }
}

template <class F>
void MainLoop::EachSystem(const char* stage, std::size_t count, F&& f) {
    for (std::size_t i = 0; i < count; ++i) {
        FrameSystem* system = _systems[i];
        if (system) Guarded(stage, [&] { f(*system); });
    }
}

void MainLoop::RunFrame() {
    ENGINE_ASSERT_MAIN_THREAD("MainLoop::RunFrame");
    const TimePoint now = _clock.Now();
    const float delta = _first ? 0.0f : static_cast<float>(ToSeconds(now - _lastFrame));
    _first = false;
    _lastFrame = now;
    Time::BeginFrame(delta);
    _tasks.BeginFrame(Time::frameCount());
    nextFrameRequested = false;

    _queue.Drain();
    // A system added during the frame runs from the next frame on; one removed
    // during the frame is not called again, not even in this frame's later phases.
    const std::size_t count = _systems.size();
    _inFrame = true;
    struct FrameEnd {
        MainLoop& loop;
        ~FrameEnd() {
            loop._inFrame = false;
            std::erase(loop._systems, nullptr);
        }
    } frameEnd{*this};
    EachSystem("input", count, [](FrameSystem& s) { s.OnInput(); });
    EachSystem("physics", count, [](FrameSystem& s) { s.OnPhysics(); });
    _scene.RunUpdate();
    _tasks.ResumeDue();
    const float scaled = Time::deltaTime();
    EachSystem("tweens", count, [scaled](FrameSystem& s) { s.OnTweens(scaled); });
    _scene.RunLateUpdate();
    EachSystem("layout", count, [](FrameSystem& s) { s.OnLayout(); });
    EachSystem("render", count, [](FrameSystem& s) { s.OnRender(); });
    _scene.FlushDestroyed();
}

void MainLoop::RequestNextFrame() {
    ENGINE_ASSERT_MAIN_THREAD("MainLoop::RequestNextFrame");
    nextFrameRequested = true;
}

TimePoint MainLoop::NextFrameDue(Duration poll) const {
    const TimePoint now = _clock.Now();
    if (nextFrameRequested || _queue.PendingCount() > 0 || _scene.HasComponentsToStart()) return now;
    TimePoint due = _tasks.NextDue(poll);
    if (LoopWake::IsPolling()) due = std::min(due, now + poll);
    return due;
}

}  // namespace Engine
