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
