/*
 * Runs work on a thread of its own and checks how its end reaches a coroutine on the main loop.
 * The coroutine awaits Finished() and then copies what the work wrote, and it is the host's frames
 * that carry it on. Atomic flags hold the work at a known point, so the checks don't depend on
 * which thread is faster. The remaining tests cover stopping, a failed or repeated start, an
 * escaping exception and an end whose post is dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/Exceptions.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Task.h"
#include "engine/core/WorkerTask.h"
#include "engine/host/Host.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

using namespace Engine;

namespace {

// Filled in only after the await, so an empty value means the task has not resumed yet.
struct WorkerOutcome {
    std::optional<int> value;  // what the work wrote, as the resumed task read it
    bool ended = false;
};

// Awaits the work's end, then reads what the work wrote.
Task<> AwaitWorkerEnd(WorkerTask& work, std::shared_ptr<int> written, WorkerOutcome& outcome) {
    // The coroutine keeps work and outcome as references, so the caller must keep both alive until
    // the task has ended.
    auto finished = work.Finished();
    co_await finished;
    outcome.value = *written;
    outcome.ended = work.HasEnded();
}

TEST(WorkerTaskTest, AnAwaitingTaskResumesOnTheMainLoopOnlyAfterTheWorkWithWhatItWrote) {
    Testing::TestHost host;
    auto written = std::make_shared<int>(0);
    std::atomic<bool> release{false};
    WorkerTask work;
    // The thread reads release by reference. The flag is declared before work, so it is destroyed
    // after it.
    work.Start([written, &release](const std::atomic<bool>&) {
        while (!release.load()) std::this_thread::yield();
        *written = 42;
    });
    WorkerOutcome outcome;
    host.host().tasks().Start(AwaitWorkerEnd(work, written, outcome));
    // The work can't end while release is false, so these frames would show a task that resumed
    // too early.
    host.RunFrames(3);
    EXPECT_FALSE(outcome.value) << "the task waits while the work runs";

    release = true;
    ASSERT_TRUE(Testing::WaitUntil(host, [&] { return outcome.value.has_value(); }));
    EXPECT_EQ(outcome.value, 42);
    EXPECT_TRUE(outcome.ended);
}

TEST(WorkerTaskTest, DestroyingAsksTheWorkToStopAndWaitsForIt) {
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> running{false};
    {
        WorkerTask work;
        work.Start([stopped, &running](const std::atomic<bool>& stop) {
            running = true;
            while (!stop.load()) std::this_thread::yield();
            *stopped = true;
        });
        // Waits until the work is inside its loop, so that leaving the block has to stop a thread
        // that is really running.
        ASSERT_TRUE(Testing::WaitUntil([&] { return running.load(); }));
    }
    EXPECT_TRUE(stopped->load()) << "the thread was joined after the work saw its stop";

    // A stop asked before the start is what the work sees first.
    WorkerTask early;
    early.RequestStop();
    std::atomic<bool> sawStop{false};
    early.Start([&sawStop](const std::atomic<bool>& stop) { sawStop = stop.load(); });
    early.Join();
    EXPECT_TRUE(sawStop.load());
    EXPECT_TRUE(early.HasEnded());
}

TEST(WorkerTaskTest, AFailedStartLeavesItUnstartedAndASecondStartIsRefused) {
    WorkerTask refused;
    // The second argument makes the thread in place of the default. It throws the error
    // std::thread itself reports when the system can't give it a thread.
    EXPECT_THROW(
        refused.Start([](const std::atomic<bool>&) {},
                      [](const std::function<void()>&) -> std::thread {
                          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                      }),
        std::system_error);
    EXPECT_FALSE(refused.IsStarted());
    EXPECT_FALSE(refused.HasEnded());

    WorkerTask twice;
    twice.Start([](const std::atomic<bool>&) {});
    // Nothing waits for the first work, so it may be running or already over; the second start
    // must be refused either way.
    EXPECT_THROW(twice.Start([](const std::atomic<bool>&) {}), InvalidOperationException);
}

TEST(WorkerTaskTest, AnEscapingExceptionIsLoggedAndStillEndsTheWork) {
    Testing::TestHost host;
    auto written = std::make_shared<int>(7);
    WorkerTask work;
    work.Start([](const std::atomic<bool>&) { throw std::runtime_error("the disk went away"); });
    WorkerOutcome outcome;
    host.host().tasks().Start(AwaitWorkerEnd(work, written, outcome));
    // An exception leaving a std::thread's function would end the process, so it has to be caught
    // on the worker before the end is announced.
    ASSERT_TRUE(Testing::WaitUntil(host, [&] { return outcome.ended; }));
    EXPECT_TRUE(host.log().Contains("the disk went away"));
}

TEST(WorkerTaskTest, AnEndWithNoQueueToTakeItStillResumesTheTask) {
    Testing::TestHost host;
    auto written = std::make_shared<int>(5);
    // The optional lets the task be made inside the block, while the queue there is current, and
    // still outlive that queue.
    std::optional<WorkerTask> work;
    std::atomic<bool> release{false};
    {
        // A queue that is gone by the time the work ends: its link drops the post.
        MainThreadQueue gone;
        const auto previous = MainThreadQueue::MakeCurrent(gone.link());
        work.emplace();
        work->Start([&release](const std::atomic<bool>&) {
            while (!release.load()) std::this_thread::yield();
        });
        MainThreadQueue::MakeCurrent(previous);
    }
    // Released only after the block, so the work's end surely comes after the queue is gone.
    release = true;
    work->Join();
    EXPECT_FALSE(MainThreadQueue::Link().Post([] {})) << "a link of no queue drops what is posted";
    WorkerOutcome outcome;
    // The work is already joined here, so the await must complete from the recorded end and not
    // from a post.
    host.host().tasks().Start(AwaitWorkerEnd(*work, written, outcome));
    host.RunFrames(1);
    EXPECT_TRUE(outcome.ended);
}

}  // namespace
