/*
 * Runs posted reports one at a time on a worker thread that starts with the first post. The queue
 * and its flags live in a State shared by the ReportThread and its worker, so a worker that
 * outlives its owner still has them. One condition variable serves both directions: it wakes the
 * worker for a report or a stop, and wakes Flush when the worker falls idle.
 */
#include "sdk/standin/ReportThread.h"

#include <algorithm>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/LoopWake.h"

namespace StandIns {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<void>> states;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

ReportThread::ReportThread() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.states, [](const auto& weak) { return weak.expired(); });
    registry.states.push_back(_state);
}

ReportThread::~ReportThread() { Stop(); }

void ReportThread::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        _state->reports.clear();
        // Taken out under the lock but joined after it is released, because the worker needs the
        // same lock to finish. A second Stop finds nothing to join.
        thread = std::move(_thread);
    }
    _state->changed.notify_all();
    if (!thread.joinable()) return;
    if (thread.get_id() != std::this_thread::get_id()) {
        thread.join();
    } else {
        // Stopped from one of its own reports: it ends by itself after this one,
        // and its state lives as long as it does.
        thread.detach();
    }
}

void ReportThread::Post(std::function<void()> report) {
    {
        std::lock_guard lock(_state->mutex);
        if (_state->stopping) return;
        _state->reports.push_back(std::move(report));
        if (!_thread.joinable()) {
            _thread = std::thread(&ReportThread::Run, _state);
            // Set before the lock is released, which Run must take first, so a report that calls
            // Flush is recognised as being on its own thread.
            _state->threadId = _thread.get_id();
        }
    }
    _state->changed.notify_all();
}

void ReportThread::State::Flush() {
    std::unique_lock lock(mutex);
    if (threadId == std::this_thread::get_id()) return;
    changed.wait(lock, [this] { return stopping || (reports.empty() && !running); });
}

void ReportThread::Flush() { _state->Flush(); }

void ReportThread::FlushAll() {
    std::vector<std::shared_ptr<State>> states;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        for (const auto& weak : registry.states)
            if (auto state = weak.lock()) states.push_back(std::static_pointer_cast<State>(state));
    }
    // Waits without the registry lock, so a report may itself create a ReportThread meanwhile.
    for (const auto& state : states) state->Flush();
}

void ReportThread::Run(std::shared_ptr<State> state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->stopping || !state->reports.empty(); });
        if (state->stopping) break;
        auto report = std::move(state->reports.front());
        state->reports.pop_front();
        state->running = true;
        lock.unlock();
        Engine::Guarded("stand-in report", report);
        // Releases what the report captured while unlocked, and before Flush can see the worker
        // idle.
        report = nullptr;
        // A report may leave what the main thread reads (a consent callback's flag).
        Engine::LoopWake::Request();
        lock.lock();
        state->running = false;
        state->changed.notify_all();
    }
    state->running = false;
    state->changed.notify_all();
}

}  // namespace StandIns
