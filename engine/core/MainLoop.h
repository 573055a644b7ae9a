#pragma once
// One frame, in this order:
//   1. actions posted to the MainThreadQueue
//   2. input (systems' OnInput: keys, pointer, event-system dispatch)
//   3. physics step (OnPhysics)
//   4. Start of components that have not started, then Update
//   5. tasks whose wait is over
//   6. tweens, by the scaled frame time (OnTweens)
//   7. LateUpdate
//   8. dirty layouts (OnLayout), then drawing (OnRender)
//   9. objects marked for destruction
// The layers above the core plug their work in as FrameSystems.
//
// A loop that may sleep between frames (a still window) asks NextFrameDue() when
// the next frame must run if nothing arrives before: work that moves on with time
// without changing the picture (a tween's delay, an emitting particle system)
// calls RequestNextFrame() during a frame to have the next one at the full pace.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"

namespace Engine {

class MainThreadQueue;
class Scene;
class TaskScheduler;

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void OnInput() {}
    virtual void OnPhysics() {}
    virtual void OnTweens(float /*scaledDelta*/) {}
    virtual void OnLayout() {}
    virtual void OnRender() {}
};

class MainLoop {
public:
    // The queue is MainThreadQueue::Current() while the loop exists.
    MainLoop(const Clock& clock, MainThreadQueue& queue, Scene& scene, TaskScheduler& tasks);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    void AddSystem(FrameSystem& system);
    void RemoveSystem(FrameSystem& system);

    // Runs one frame; its length is the clock's time since the previous frame.
    void RunFrame();

    // Asks for the next frame at the full pace (main thread, during a frame).
    static void RequestNextFrame();
    // The latest time the next frame must start if no input or wake-up (LoopWake)
    // comes first: the clock's now when a frame is due at once (actions posted, a
    // frame asked for, components to start, a task waiting for the next frame),
    // the earliest delay of a task, `poll` from now while a task waits on a condition
    // or polled work runs (LoopWake::Polling); TimePoint::max() when nothing is due.
    TimePoint NextFrameDue(Duration poll) const;

private:
    template <class F>
    void EachSystem(const char* stage, std::size_t count, F&& f);

    const Clock& _clock;
    MainThreadQueue& _queue;
    Scene& _scene;
    TaskScheduler& _tasks;
    std::shared_ptr<MainThreadQueue::Link> _previousQueue;
    std::vector<FrameSystem*> _systems;
    TimePoint _lastFrame{};
    bool _first = true;
    bool _inFrame = false;
};

}  // namespace Engine
