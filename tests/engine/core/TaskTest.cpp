/*
 * Tests coroutine tasks, the queue for the main thread, and scaled time. A task runs inside Start
 * until its first wait, and after that frames of the test host resume it; the clock is moved by
 * hand, so long waits take no real time. A task may have an owner and is dropped with it. The
 * queue tests use a MainThreadQueue on its own: other threads post, and the test thread drains and
 * so runs every action.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// Has no behaviour; it only gives a task an owner that can be destroyed.
class Owner : public Component {
    ENGINE_COMPONENT(Owner)
};
ENGINE_DEFINE_COMPONENT(Owner)

Task<int> Twice(int value) {
    // This wait makes awaiting Twice cost a frame of its own.
    co_await NextFrame();
    co_return value * 2;
}

// Keeps a reference, so the log must outlive the task. At 60 frames a second the steps are:
// "start" within Start, "frame" after 1 frame, "delay" 60 frames later, and "value 42" one frame
// after that, since Twice waits as well.
Task<> Steps(std::vector<std::string>& log) {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("frame");
    co_await Delay(1000);
    log.push_back("delay");
    const int v = co_await Twice(21);
    log.push_back("value " + std::to_string(v));
}

TEST(TaskTest, RunsUntilItsFirstWaitAndResumesOnTheMainLoop) {
    Testing::TestHost host;
    std::vector<std::string> log;
    host.host().tasks().Start(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "a started task runs at once until it waits";
    host.RunFrames(1);
    EXPECT_EQ(log.back(), "frame");
    host.RunFrames(59);  // 59/60 s: not yet
    EXPECT_EQ(log.back(), "frame");
    host.RunFrames(1);
    EXPECT_EQ(log.back(), "delay");
    host.RunFrames(1);
    EXPECT_EQ(log.back(), "value 42");
    EXPECT_EQ(host.host().tasks().RunningCount(), 0u);
}

TEST(TaskTest, SevenSecondWaitCostsNothingOnTheManualClock) {
    Testing::TestHost host;
    bool done = false;
    // A lambda coroutine reads its captures through the closure object, so the closure is kept in
    // a named variable that lives on while the task runs.
    auto wait = [&]() -> Task<> {
        co_await Delay(7000);
        done = true;
    };
    host.host().tasks().Start(wait());
    // One jump of the clock is enough; the single frame after it finds the delay over.
    host.clock().AdvanceSeconds(7);
    host.RunFrames(1, 0);
    EXPECT_TRUE(done);
}

TEST(TaskTest, TaskOfADestroyedOwnerIsDroppedNotResumed) {
    Testing::TestHost host;
    GameObject& object = host.scene().CreateObject("Owner");
    Owner& owner = object.AddComponent<Owner>();
    int resumed = 0;
    auto body = [&]() -> Task<> {
        co_await NextFrame();
        ++resumed;
        co_await Delay(500);
        ++resumed;
    };
    host.host().tasks().Start(body(), &owner);
    host.RunFrames(1);
    EXPECT_EQ(resumed, 1);
    host.scene().Destroy(object);
    // Goes past the 500 ms at which the task would have resumed, so an unchanged count shows that
    // it was dropped and not merely still waiting.
    host.Advance(1.0);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(host.host().tasks().RunningCount(), 0u);
}

// Counts the tasks it is busy with, as a component that guards its own state does.
class BusyOwner : public Component {
    ENGINE_COMPONENT(BusyOwner)
public:
    // Static, so it can be read once the owner has been freed; each round of the test sets it back
    // to false.
    static inline bool gone = false;
    int busy = 0;
    ~BusyOwner() override { gone = true; }
};
ENGINE_DEFINE_COMPONENT(BusyOwner)

struct BusyGuard {
    BusyOwner& owner;
    bool& ownerWasGone;
    explicit BusyGuard(BusyOwner& o, bool& wasGone) : owner(o), ownerWasGone(wasGone) { ++owner.busy; }
    ~BusyGuard() {
        // Recorded before the owner is touched, so the test learns whether the owner was still
        // there.
        ownerWasGone = BusyOwner::gone;
        --owner.busy;  // touches the owner: it must still exist
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

TEST(TaskTest, TasksOfAnOwnerEndWithItWhileItStillExists) {
    // Each way the owner ends: destroyed by the frame, dropped with a detached tree,
    // or dropped by the task itself while it runs.
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        Testing::TestHost host;
        BusyOwner::gone = false;
        GameObject& parent = host.scene().CreateObject("Parent");
        GameObject& object = host.scene().CreateObject("Owner", &parent);
        BusyOwner& owner = object.AddComponent<BusyOwner>();
        // Starts as true so that the check below also fails if the guard's destructor never runs.
        bool ownerWasGone = true;
        int resumed = 0;
        auto body = [&]() -> Task<> {
            // A task that frees its own owner cannot touch it afterwards either way.
            std::optional<BusyGuard> guard;
            // The guard lives in the coroutine frame, so its destructor runs when the task is
            // dropped and marks that moment.
            if (way != 2) guard.emplace(owner, ownerWasGone);
            co_await NextFrame();
            ++resumed;
            // The task frees its own owner while running. It carries on to the next wait and is
            // dropped there, so the second increment is not reached.
            if (way == 2) parent.DetachChild(object).reset();
            co_await NextFrame();
            ++resumed;
        };
        host.host().tasks().Start(body(), &owner);
        if (way == 0) host.scene().Destroy(object);
        if (way == 1) parent.DetachChild(object).reset();
        host.RunFrames(1);
        EXPECT_EQ(host.host().tasks().RunningCount(), 0u) << "dropped in the frame its owner went";
        if (way != 2) {
            EXPECT_FALSE(ownerWasGone) << "the task's frame went first";
        }
        // With way 1 the owner is gone before the first frame, so the task never resumes. With way
        // 0 the Destroy takes effect only at the end of the frame, after one resume, and with way
        // 2 the count is raised before the owner is dropped.
        const int expected = way == 1 ? 0 : 1;
        EXPECT_EQ(resumed, expected);
        host.RunFrames(2);
        EXPECT_EQ(resumed, expected);
    }
}

TEST(TaskTest, AwaitingAnEmptyTaskIsAnError) {
    Testing::TestHost host;
    bool caught = false;
    auto body = [&]() -> Task<> {
        // Default-constructed, so there is no coroutine behind it to wait for. The error comes at
        // the await itself, within Start, which is why no frame is run.
        Task<int> empty;
        try {
            co_await std::move(empty);
        } catch (const InvalidOperationException&) {
            caught = true;
        }
    };
    host.host().tasks().Start(body());
    EXPECT_TRUE(caught);
}

TEST(TaskTest, ExceptionEscapingATaskIsLogged) {
    Testing::TestHost host;
    auto body = []() -> Task<> {
        // Puts the throw in a later frame, so it escapes while the main loop resumes the task and
        // not inside Start.
        co_await NextFrame();
        throw std::runtime_error("task failed on purpose");
    };
    host.host().tasks().Start(body());
    host.RunFrames(2);
    EXPECT_TRUE(host.log().Contains(LogLevel::Exception, "task failed on purpose"));
}

TEST(TaskTest, ExceptionOfAnAwaitedTaskReachesTheAwaiter) {
    Testing::TestHost host;
    std::string caught;
    auto inner = []() -> Task<int> {
        co_await NextFrame();
        throw std::runtime_error("inner");
    };
    auto outer = [&]() -> Task<> {
        try {
            // The exception is raised in a later frame than the one in which this wait began, and
            // still comes out here, inside the try block.
            co_await inner();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    host.host().tasks().Start(outer());
    host.RunFrames(2);
    EXPECT_EQ(caught, "inner");
}

TEST(TaskTest, WaitUntilIsCheckedOnceAFrameAndWorkerThreadsPostToTheQueue) {
    Testing::TestHost host;
    std::atomic<bool> flag{false};
    bool seen = false;
    auto body = [&]() -> Task<> {
        co_await WaitUntil([&] { return flag.load(); });
        seen = true;
    };
    host.host().tasks().Start(body());
    // The worker only queues the action. One frame both runs it and checks the condition, in that
    // order, so a single frame is enough.
    std::thread worker([&] { host.host().queue().Post([&] { flag = true; }); });
    worker.join();
    host.RunFrames(1);
    EXPECT_TRUE(seen);
}

TEST(MainThreadQueueTest, FourPostingThreadsLoseNothing) {
    MainThreadQueue queue;
    std::atomic<bool> stop{false};
    // Needs no lock although four threads post: the actions run only inside Drain, on this thread.
    long long ran = 0;
    constexpr int kPerThread = 20000;
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) queue.Post([&ran] { ++ran; });
        });
    }
    // Waits for the posters on a thread of its own, so that this one can go on draining while they
    // post.
    std::thread closer([&] {
        for (auto& t : threads) t.join();
        stop = true;
    });
    while (!stop) queue.Drain();
    closer.join();
    // Runs what was posted after the last drain of the loop had taken its share; without it the
    // total could fall short of 80000.
    queue.Drain();
    EXPECT_EQ(ran, 4LL * kPerThread);
}

TEST(MainThreadQueueTest, ActionsRunInOrderOfArrivalAcrossThreads) {
    // More threads than the queue has locks, one after the other: each posts after
    // the previous one has, so the drain must run them in that order.
    MainThreadQueue queue;
    std::vector<int> order;
    constexpr int kThreads = 20;
    for (int t = 0; t < kThreads; ++t)
        std::thread([&queue, &order, t] { queue.Post([&order, t] { order.push_back(t); }); }).join();
    EXPECT_EQ(queue.PendingCount(), static_cast<std::size_t>(kThreads));
    // Drain returns how many actions it ran, which here is all 20 that were pending.
    EXPECT_EQ(queue.Drain(), static_cast<std::size_t>(kThreads));
    std::vector<int> expected(kThreads);
    for (int t = 0; t < kThreads; ++t) expected[static_cast<std::size_t>(t)] = t;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainThreadQueueTest, ConcurrentPostersKeepEachOrderThatTheyCanSee) {
    // Posters hand a token round: each post that follows a seen token must run after
    // the post that made it. The drains run while they post.
    MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> turn{0};
    std::vector<int> order;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each number belongs to one thread and one round: with 4 threads, thread 3 in
                // round 2 waits for 11. Together they cover 0 to 7999 without a gap.
                const int mine = round * kThreads + t;
                while (turn.load(std::memory_order_acquire) != mine) std::this_thread::yield();
                queue.Post([&order, mine] { order.push_back(mine); });
                // Stored only after the post. The release pairs with the acquire in the wait
                // above, so the next thread posts knowing that this post is done.
                turn.store(mine + 1, std::memory_order_release);
            }
        });
    }
    while (turn.load(std::memory_order_acquire) < kThreads * kRounds) queue.Drain();
    for (auto& t : threads) t.join();
    // The loop above may end with the last posts still queued.
    queue.Drain();
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kThreads * kRounds));
    for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], static_cast<int>(i));
}

TEST(MainThreadQueueTest, ActionsPostedWhileDrainingWaitForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    queue.Post([&] {
        ++runs;
        // Posted from inside a running action, this one is left for the next call, so an action
        // that posts itself again cannot keep a drain from ending.
        queue.Post([&] { ++runs; });
    });
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST(TimeTest, TimeScaleZeroFreezesScaledTimeOnly) {
    Testing::TestHost host;
    host.RunFrames(1);
    Time::SetTimeScale(0);
    host.RunFrames(1);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    // The frame still lasts 1/60 s in unscaled time, and it still counts as a frame, which makes
    // two with the one run before the scale was changed.
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);
    EXPECT_EQ(Time::frameCount(), 2);
}

}  // namespace
