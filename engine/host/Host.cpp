/*
 * Builds and tears down the process's single host, supplying a default for a clock, settings store
 * or application left null. The constructor wires clock, queue, scene and tasks into the main
 * loop, then publishes itself through `current`, which the static accessors read. The destructor
 * undoes this, so another host can be made once the old one is gone.
 */
#include "engine/host/Host.h"

#include "engine/core/Exceptions.h"
#include "engine/core/MainThread.h"
#include "engine/core/Product.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
Host* current = nullptr;
std::uint64_t nextGeneration = 1;
}  // namespace

Host::Host(HostServices services)
    : _clock(std::move(services.clock)),
      _settings(std::move(services.settings)),
      _paths(std::move(services.paths)),
      _application(std::move(services.application)),
      _generation(nextGeneration++) {
    // Thrown before `current` is touched, so the running host stays registered; a constructor that
    // throws runs no destructor.
    if (current) throw InvalidOperationException("a host is already running in this process");
    if (!_clock) _clock = std::make_unique<SteadyClock>();
    if (!_settings) _settings = std::make_unique<MemorySettingsStore>();
    if (!_application) _application = std::make_unique<Application>(Product().name, SystemLanguage::Unknown, nullptr);
    Time::Reset();
    _tasks = std::make_unique<TaskScheduler>(*_clock);
    _scene = std::make_unique<Scene>();
    _loop = std::make_unique<MainLoop>(*_clock, _queue, *_scene, *_tasks);
    current = this;
    MainThread::Set();
}

Host::~Host() {
    // Tasks hold references into the scene; drop them before the scene goes.
    _tasks->DropAll();
    _loop.reset();
    _scene.reset();
    _tasks.reset();
    current = nullptr;
    MainThread::Clear();
    Time::Reset();
}

Host& Host::Current() {
    if (!current) throw InvalidOperationException("no host is running");
    return *current;
}

bool Host::HasCurrent() { return current != nullptr; }

}  // namespace Engine
