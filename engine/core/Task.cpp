/*
 * Keeps started coroutines in a table of roots and resumes them as their waits end. Starting a
 * task gives it an id and runs it to its first suspension; there an awaiter finds the scheduler
 * through the thread-local record of the running task and files a waiter carrying that id. A pass
 * over the waiters, meant for once a frame, resumes those that are due, and the run step frees a
 * root that finished or was dropped meanwhile. Resumed code and frame destructors can re-enter the
 * scheduler, so table entries are looked up again or removed before such calls.
 */
#include "engine/core/Task.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/core/MainThread.h"

namespace Engine {
namespace {

// Which root is executing on this thread; the scheduler is null while no task runs.
struct RunningTask {
    TaskScheduler* scheduler = nullptr;
    std::uint64_t root = 0;
};

thread_local RunningTask running;

class RunningScope {
public:
    // Saves the previous value because a task may start another: with root 1 starting root 2, the
    // record goes from 1 to 2 and back to 1, so later waits of root 1 are still filed under it.
    RunningScope(TaskScheduler* scheduler, std::uint64_t root) : _saved(running) { running = {scheduler, root}; }
    ~RunningScope() { running = _saved; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    RunningTask _saved;
};

// Every scheduler alive in the process, for DropTasksOfDeadOwners. Main thread only.
std::vector<TaskScheduler*>& Schedulers() {
    static std::vector<TaskScheduler*> all;
    return all;
}

}  // namespace

TaskScheduler::TaskScheduler(const Clock& clock) : _clock(clock) { Schedulers().push_back(this); }

// The frames go first; the list entry must go too, since DropTasksOfDeadOwners dereferences what
// it finds there.
TaskScheduler::~TaskScheduler() {
    DropAll();
    std::erase(Schedulers(), this);
}

void TaskScheduler::DropTasksOfDeadOwners() {
    // A copy: destroying a task's frames may end a scheduler.
    const std::vector<TaskScheduler*> all = Schedulers();
    for (TaskScheduler* s : all)
        if (std::find(Schedulers().begin(), Schedulers().end(), s) != Schedulers().end()) s->DropOrphans();
}

void TaskScheduler::DropOrphans() {
    std::vector<std::coroutine_handle<>> doomed;
    for (auto it = _roots.begin(); it != _roots.end();) {
        Root& root = it->second;
        // A reference to a dead owner and one that was never set both test false, so hasOwner
        // tells them apart.
        if (!root.hasOwner || root.owner) {
            ++it;
        } else if (root.running > 0) {
            // A coroutine that is executing must not be destroyed; Run does it once the count is
            // back to zero.
            root.dropped = true;
            ++it;
        } else {
            doomed.push_back(root.handle);
            it = _roots.erase(it);
        }
    }
    // Out of the table first: the frames' destructors may free more objects and
    // come back here.
    for (auto handle : doomed) handle.destroy();
}

TaskScheduler& TaskScheduler::Current() {
    if (!running.scheduler) throw InvalidOperationException("a task waits outside a started task");
    return *running.scheduler;
}

void TaskScheduler::StartRoot(std::coroutine_handle<> handle, detail::PromiseBase* promise, Ref<Object> owner) {
    ENGINE_ASSERT_MAIN_THREAD("TaskScheduler::Start");
    // Ids count up and are not handed out again, so a waiter left from an erased root finds no
    // entry instead of another task's.
    const RootId id = _nextId++;
    // Read before the owner is moved into the table.
    const bool hasOwner = owner.IsSet();
    _roots.emplace(id, Root{handle, promise, std::move(owner), hasOwner});
    Run(id, handle);
}

// Resumes the innermost suspended coroutine, which may be a task awaited by the root, and then
// settles the fate of the root as a whole.
void TaskScheduler::Run(RootId id, std::coroutine_handle<> resumePoint) {
    if (auto it = _roots.find(id); it != _roots.end()) ++it->second.running;
    {
        RunningScope scope(this, id);
        resumePoint.resume();
    }
    // Searched again: the resumed code may have started tasks, which can rehash the table and
    // invalidate iterators, or have erased this root.
    auto it = _roots.find(id);
    if (it == _roots.end()) return;
    --it->second.running;
    // A dropped root that nevertheless finished takes the branch below, so its exception is still
    // reported.
    if (it->second.dropped && it->second.running == 0 && !it->second.handle.done()) {
        auto handle = it->second.handle;
        _roots.erase(it);
        handle.destroy();
        return;
    }
    if (it->second.handle.done()) {
        // Copied out and erased before the frame is destroyed, as destructors in the frame may
        // change the table. The promise lives inside the frame, so its error is handled before the
        // destroy.
        Root root = it->second;
        _roots.erase(it);
        if (root.promise->error) {
            Guarded("task", [&] { std::rethrow_exception(root.promise->error); });
        }
        root.handle.destroy();
    }
}

void TaskScheduler::AddWaiter(Waiter waiter) {
    if (running.scheduler != this) throw InvalidOperationException("a task waits outside its scheduler");
    // The handle may belong to a nested task, but the wait is filed under the started root, whose
    // owner and lifetime govern it.
    waiter.root = running.root;
    waiter.frame = _frame;
    _waiters.push_back(std::move(waiter));
}

void TaskScheduler::WaitNextFrame(std::coroutine_handle<> h) {
    AddWaiter(Waiter{0, h, WaitKind::NextFrame, 0, {}, {}});
}

void TaskScheduler::WaitUntilTime(TimePoint due, std::coroutine_handle<> h) {
    AddWaiter(Waiter{0, h, WaitKind::Time, 0, due, {}});
}

void TaskScheduler::WaitUntilTrue(std::function<bool()> condition, std::coroutine_handle<> h) {
    AddWaiter(Waiter{0, h, WaitKind::Condition, 0, {}, std::move(condition)});
}

// A wait filed in frame 5 is refused while the frame is 5 and tested from frame 6 on; until then
// its condition is not called.
bool TaskScheduler::IsDue(const Waiter& waiter, long long frame) const {
    if (waiter.frame >= frame) return false;  // never in the frame in which it began to wait
    switch (waiter.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Time:
            return _clock.Now() >= waiter.due;
        case WaitKind::Condition: {
            bool met = false;
            Guarded("task wait condition", [&] { met = waiter.condition(); });
            return met;
        }
    }
    return false;
}

// With now at 1000 ms, a delay due at 1500 and a poll of 100, a waiting condition brings the
// result to 1100. An overdue delay yields a time already past.
TimePoint TaskScheduler::NextDue(Duration poll) const {
    const TimePoint now = _clock.Now();
    TimePoint due = TimePoint::max();
    for (const Waiter& w : _waiters) {
        switch (w.kind) {
            case WaitKind::NextFrame:
                return now;
            case WaitKind::Time:
                due = std::min(due, w.due);
                break;
            case WaitKind::Condition:
                due = std::min(due, now + poll);
                break;
        }
    }
    return due;
}

void TaskScheduler::ResumeDue() {
    ENGINE_ASSERT_MAIN_THREAD("TaskScheduler::ResumeDue");
    const long long frame = _frame;
    // Waits filed by resumed tasks go into the emptied member list, so this pass does not visit
    // them and the references into the local list stay valid.
    std::vector<Waiter> current;
    current.swap(_waiters);
    for (std::size_t i = 0; i < current.size(); ++i) {
        Waiter& w = current[i];
        auto it = _roots.find(w.root);
        // The root finished or was dropped earlier, so the waiter's handle may point to a
        // destroyed frame.
        if (it == _roots.end()) continue;
        if (it->second.hasOwner && !it->second.owner) {
            // The owner is gone: destroy the task's frames without resuming them.
            auto handle = it->second.handle;
            _roots.erase(it);
            handle.destroy();
            continue;
        }
        if (!IsDue(w, frame)) {
            _waiters.push_back(std::move(w));
            continue;
        }
        Run(w.root, w.handle);
    }
    // Waiters of roots dropped meanwhile can no longer run.
    std::erase_if(_waiters, [this](const Waiter& w) { return !_roots.contains(w.root); });
}

void TaskScheduler::DropAll() {
    _waiters.clear();
    // Moved to a local so that destructors re-entering the scheduler meet an empty table; the
    // clear guarantees that, as a moved-from map has no specified content.
    auto roots = std::move(_roots);
    _roots.clear();
    for (auto& [id, root] : roots) root.handle.destroy();
}

}  // namespace Engine
