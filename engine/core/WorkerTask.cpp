/*
 * Runs work on its own thread and reports its end to the main loop. Both sides share only the
 * State, held by shared_ptr, so a posted closure or an awaiter may outlive the WorkerTask.
 */
#include "engine/core/WorkerTask.h"

#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"

namespace Engine {

WorkerTask::WorkerTask() = default;

WorkerTask::~WorkerTask() {
    // Must precede Join, which would otherwise wait for work that was never told to stop.
    RequestStop();
    Join();
}

void WorkerTask::Start(Work work, const ThreadStarter& starter) {
    if (_started) throw InvalidOperationException("WorkerTask: started twice");
    _state->queue = MainThreadQueue::Current();
    std::function<void()> run = [state = _state, work = std::move(work)] {
        Guarded("worker task", [&] { work(state->stop); });
        state->ended.store(true, std::memory_order_release);
        const bool posted = state->queue && state->queue->Post([state] { state->delivered = true; });
        if (!posted) state->unposted.store(true, std::memory_order_release);
    };
    _thread = starter ? starter(std::move(run)) : std::thread(std::move(run));
    // Set last, so a starter that throws leaves Start callable again.
    _started = true;
}

void WorkerTask::RequestStop() { _state->stop.store(true, std::memory_order_release); }

ConditionAwaiter WorkerTask::Finished() const {
    return WaitUntil([state = _state] { return state->delivered || state->unposted.load(std::memory_order_acquire); });
}

void WorkerTask::Join() {
    if (_thread.joinable()) _thread.join();
}

}  // namespace Engine
