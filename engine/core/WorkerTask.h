#pragma once
// The one way to run work off the main thread and resume on the main loop: the work
// runs on a thread of its own; when it returns, its end is posted through the
// main-thread queue of the running loop, and a task that awaits Finished() resumes in
// that frame. The work is told to stop through the flag it is given; destroying the
// WorkerTask asks it to stop and waits for its thread, so the work never outlives its
// owner.
//
//   struct Digest { std::optional<std::string> value; };
//   auto digest = std::make_shared<Digest>();
//   Engine::WorkerTask job;
//   job.Start([digest, file](const std::atomic<bool>& stop) { digest->value = Sha256::OfFile(file, nullptr, &stop); });
//   auto finished = job.Finished();
//   co_await finished;               // on the main thread, once the work has returned
//   job.RequestStop();               // from any thread: the work sees `stop` set
//
// What the work writes before it returns is visible to whoever sees it ended: a task
// after Finished(), any thread after HasEnded(). An exception that escapes the work is
// logged and ends it. When the end cannot be posted (no main loop ran at Start, or its
// queue has gone), Finished() resumes in the first frame after the work has returned.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Task.h"

namespace Engine {

class WorkerTask {
public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;
    // Starts a thread that runs its argument; the default is std::thread's own.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    WorkerTask();
    ~WorkerTask();
    WorkerTask(const WorkerTask&) = delete;
    WorkerTask& operator=(const WorkerTask&) = delete;

    // Runs `work` on a new thread. InvalidOperationException when started before; what
    // the starter throws (std::system_error when no thread can be made) goes through,
    // and the task stays unstarted.
    void Start(Work work, const ThreadStarter& starter = {});
    // Thread-safe; also before Start (the work then starts with the flag set).
    void RequestStop();
    bool StopRequested() const { return _state->stop.load(std::memory_order_acquire); }
    // The flag the work is given, for code that takes an abort flag of its own; it
    // lives as long as the WorkerTask.
    const std::atomic<bool>& StopFlag() const { return _state->stop; }

    bool IsStarted() const { return _started; }
    // Thread-safe: the work has returned.
    bool HasEnded() const { return _state->ended.load(std::memory_order_acquire); }
    // Main thread: resumes once the work's end has come through the main-thread queue
    // (at once when it has). An unstarted task never finishes.
    ConditionAwaiter Finished() const;
    // Waits for the thread; the work must be ending (stopped or done).
    void Join();

private:
    struct State {
        std::atomic<bool> stop{false};
        std::atomic<bool> ended{false};
        bool delivered = false;  // main thread: the end came through the queue
        // The end could not be posted (no loop ran at Start, or its queue has gone).
        std::atomic<bool> unposted{false};
        std::shared_ptr<MainThreadQueue::Link> queue;
    };

    std::shared_ptr<State> _state = std::make_shared<State>();
    std::thread _thread;
    bool _started = false;
};

}  // namespace Engine
