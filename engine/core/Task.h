#pragma once
// Coroutine tasks for the system's asynchronous steps. A task runs on the main
// thread until it waits; the main loop resumes it (step 5 of the frame).
//
//   Task<> CountDown(StartPage& page) {
//       for (int i = 0; i < 7; ++i) {
//           co_await Delay(1000);        // milliseconds on the host clock
//           page.Step();
//       }
//       int size = co_await FetchSize(); // awaiting another Task<int>
//       co_await NextFrame();
//       co_await WaitUntil([&] { return page.IsReady(); });   // checked once a frame
//   }
//   Tasks().Start(CountDown(*this), this);   // dropped, not resumed, once `this` is destroyed
//
// A task is lazy: nothing runs until it is started or awaited. An exception that
// escapes a started task is written to the log as an exception entry.
//
// Beware of GCC 12: a lambda written inside a co_await expression is destroyed
// twice when its captures have destructors (a shared_ptr, a string by value).
// Captures by reference ([&], [this]) are safe; otherwise put the lambda or the
// awaiter in a named local first:
//   auto ready = [request] { return request->IsDone(); };
//   co_await WaitUntil(ready);

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {

class TaskScheduler;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) const noexcept {
            if (auto c = h.promise().continuation) return c;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct ValuePromise : PromiseBase {
    std::optional<T> value;
    void return_value(T v) { value = std::move(v); }
    T Take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

struct VoidPromise : PromiseBase {
    void return_void() const noexcept {}
    void Take() const {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : std::conditional_t<std::is_void_v<T>, detail::VoidPromise, detail::ValuePromise<T>> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (_handle) _handle.destroy();
    }

    bool IsDone() const { return !_handle || _handle.done(); }
    Handle Release() { return std::exchange(_handle, {}); }

    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() const noexcept { return !handle || handle.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
                handle.promise().continuation = parent;
                return handle;
            }
            T await_resume() {
                if (!handle) throw InvalidOperationException("an empty task was awaited");
                return handle.promise().Take();
            }
        };
        return Awaiter{_handle};
    }

private:
    explicit Task(Handle h) : _handle(h) {}
    Handle _handle;
};

// Runs the started tasks. One per host; awaiters find it through the task that
// is running.
class TaskScheduler {
public:
    explicit TaskScheduler(const Clock& clock);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task until it first waits. With an owner, the task is dropped (its
    // frames destroyed, never resumed) once the owner no longer exists.
    template <class T>
    void Start(Task<T> task, const Ref<Object>& owner = {}) {
        auto handle = task.Release();
        if (!handle) return;
        StartRoot(handle, &handle.promise(), owner);
    }

    // Called as a frame begins: waits that start during frame N end in N+1 at the earliest.
    void BeginFrame(long long frame) { _frame = frame; }
    // Step 5 of the frame: resumes the tasks whose wait is over.
    void ResumeDue();
    // Destroys every task without resuming it.
    void DropAll();
    // Destroys at once the tasks whose owner no longer exists, in every scheduler
    // of the process. The scene calls it when it frees objects, so that no task
    // frame outlives what it points to; a task that is running right now is
    // destroyed as soon as it next waits.
    static void DropTasksOfDeadOwners();
    std::size_t RunningCount() const { return _roots.size(); }
    // When a waiting task may next resume, for a loop that sleeps in between: now for
    // a task waiting for the next frame, the earliest due time of a delay, `poll`
    // from now for a condition (it is checked, not told); TimePoint::max() when no
    // task waits.
    TimePoint NextDue(Duration poll) const;

    // For the awaiters below.
    static TaskScheduler& Current();
    const Clock& clock() const { return _clock; }
    void WaitNextFrame(std::coroutine_handle<> h);
    void WaitUntilTime(TimePoint due, std::coroutine_handle<> h);
    void WaitUntilTrue(std::function<bool()> condition, std::coroutine_handle<> h);

private:
    using RootId = std::uint64_t;
    struct Root {
        std::coroutine_handle<> handle;
        detail::PromiseBase* promise = nullptr;
        Ref<Object> owner;
        bool hasOwner = false;
        int running = 0;       // resumptions of it under way (a task may start another)
        bool dropped = false;  // its owner went while it ran
    };
    enum class WaitKind { NextFrame, Time, Condition };
    struct Waiter {
        RootId root;
        std::coroutine_handle<> handle;
        WaitKind kind;
        long long frame;
        TimePoint due;
        std::function<bool()> condition;
    };

    void StartRoot(std::coroutine_handle<> handle, detail::PromiseBase* promise, Ref<Object> owner);
    void Run(RootId id, std::coroutine_handle<> resumePoint);
    void AddWaiter(Waiter waiter);
    void DropOrphans();
    bool IsDue(const Waiter& waiter, long long frame) const;

    const Clock& _clock;
    std::unordered_map<RootId, Root> _roots;
    std::vector<Waiter> _waiters;
    RootId _nextId = 1;
    long long _frame = 0;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { TaskScheduler::Current().WaitNextFrame(h); }
    void await_resume() const noexcept {}
};

struct DelayAwaiter {
    Duration duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        TaskScheduler& s = TaskScheduler::Current();
        s.WaitUntilTime(s.clock().Now() + duration, h);
    }
    void await_resume() const noexcept {}
};

struct ConditionAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h) { TaskScheduler::Current().WaitUntilTrue(std::move(condition), h); }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
inline NextFrameAwaiter NextFrame() { return {}; }
// Resumes in the first frame at least `milliseconds` later on the host clock.
inline DelayAwaiter Delay(long long milliseconds) { return {std::chrono::milliseconds(milliseconds)}; }
inline DelayAwaiter Delay(Duration duration) { return {duration}; }
// Resumes in the first frame in which the condition holds (at once if it holds now).
inline ConditionAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace Engine
