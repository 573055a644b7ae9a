#pragma once
// The host: one object that owns the scene, the main loop, the clock, the task
// scheduler, the main-thread queue and the platform services, and that components
// reach through Host::Current(). The desktop program makes one with real services;
// tests make one with a manual clock and in-memory settings (tests/support/TestHost).
//
//   Host& host = Host::Current();
//   host.tasks().Start(Wait(), this);
//   host.settings().SetInt("IsMute", 1);

#include <cstdint>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/MainLoop.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"

namespace Engine {

struct HostServices {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<SettingsStore> settings;
    Paths paths;
    std::unique_ptr<Application> application;
};

class Host {
public:
    explicit Host(HostServices services);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host of this process; InvalidOperationException when there is none.
    static Host& Current();
    static bool HasCurrent();
    // A number that differs for every host the process makes, so that process-wide
    // state tied to one run can tell a new host from the last (an address may repeat).
    std::uint64_t generation() const { return _generation; }

    const Clock& clock() const { return *_clock; }
    Scene& scene() { return *_scene; }
    MainThreadQueue& queue() { return _queue; }
    TaskScheduler& tasks() { return *_tasks; }
    MainLoop& loop() { return *_loop; }
    SettingsStore& settings() { return *_settings; }
    const Paths& paths() const { return _paths; }
    Paths& paths() { return _paths; }
    Application& application() { return *_application; }

    void RunFrame() { _loop->RunFrame(); }

private:
    std::unique_ptr<Clock> _clock;
    std::unique_ptr<SettingsStore> _settings;
    Paths _paths;
    std::unique_ptr<Application> _application;
    MainThreadQueue _queue;
    std::unique_ptr<TaskScheduler> _tasks;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<MainLoop> _loop;
    std::uint64_t _generation;
};

}  // namespace Engine
