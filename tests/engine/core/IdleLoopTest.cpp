/*
 * Checks when the main loop says its next frame is due, and how work from other threads wakes it.
 * The first two tests give a test host one kind of pending work at a time and read NextFrameDue:
 * the present time means a frame is wanted at once, a later time means a delay or a poll, and
 * TimePoint::max() means that nothing waits. The last test drives the shared LoopWake handler
 * directly. Each Arm there allows one wake, so it must come before the work whose wake is counted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/LoopWake.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Task.h"
#include "engine/host/Host.h"
#include "engine/tween/Tweens.h"
#include "support/TestHost.h"

namespace {

using namespace std::chrono_literals;
using Engine::TimePoint;

class StartProbe : public Engine::Component {
    ENGINE_COMPONENT(StartProbe)
public:
    bool started = false;
    void Start() override { started = true; }
};

}  // namespace

ENGINE_DEFINE_COMPONENT(StartProbe)

namespace {

// The poll interval given to NextFrameDue. It is neither zero nor the 500 ms of the delay below,
// so a polled wait cannot be mistaken for either.
constexpr Engine::Duration kPoll = 100ms;

class IdleLoopTest : public ::testing::Test {
protected:
    TimePoint Due() { return host.host().loop().NextFrameDue(kPoll); }
    TimePoint Now() { return host.clock().Now(); }
    Testing::TestHost host;
};

TEST_F(IdleLoopTest, TheNextFrameIsDueAtOnceOnlyWhileSomethingWaitsForIt) {
    host.RunFrames(2);
    EXPECT_EQ(Due(), TimePoint::max()) << "nothing waits: the loop may sleep until input";

    host.host().queue().Post([] {});
    EXPECT_EQ(Due(), Now()) << "a posted action";
    host.RunFrames(1);
    EXPECT_EQ(Due(), TimePoint::max());

    auto& probe = host.scene().CreateObject("Probe").AddComponent<StartProbe>();
    EXPECT_EQ(Due(), Now()) << "a component to start";
    host.RunFrames(1);
    EXPECT_TRUE(probe.started);
    EXPECT_EQ(Due(), TimePoint::max());

    bool delayed = false;
    bool nextFrame = false;
    auto wait = [&]() -> Engine::Task<> {
        co_await Engine::Delay(500);
        delayed = true;
        co_await Engine::NextFrame();
        nextFrame = true;
    };
    host.host().tasks().Start(wait());
    // The clock moves only by hand, so this is still the time at which the task began its delay.
    const TimePoint started = Now();
    EXPECT_EQ(Due(), started + 500ms) << "a delay is due at its time, not before";
    // The next frame resumes the task, which sets delayed and stops again at NextFrame.
    host.clock().Advance(500ms);
    host.RunFrames(1);
    EXPECT_TRUE(delayed);
    EXPECT_EQ(Due(), Now()) << "a task waiting for the next frame";
    host.RunFrames(1);
    EXPECT_TRUE(nextFrame);
    EXPECT_EQ(Due(), TimePoint::max());

    bool ready = false;
    auto condition = [&]() -> Engine::Task<> { co_await Engine::WaitUntil([&] { return ready; }); };
    host.host().tasks().Start(condition());
    EXPECT_EQ(Due(), Now() + kPoll) << "a condition is polled";
    // Setting the flag signals nothing; the frame finds it true when it checks the condition.
    ready = true;
    host.RunFrames(1);
    EXPECT_EQ(Due(), TimePoint::max());

    {
        // Counts as polled work for as long as it lives, so the end of this block puts the loop
        // back to sleep.
        const Engine::LoopWake::Polling polling;
        EXPECT_EQ(Due(), Now() + kPoll) << "polled work on another thread";
    }
    EXPECT_EQ(Due(), TimePoint::max());
}

TEST_F(IdleLoopTest, WhatMovesWithoutAPictureAsksForTheNextFrameUntilItEnds) {
    float value = 0;
    // A tween of a value that nothing shows: no picture changes while it plays.
    Engine::Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
    host.RunFrames(1);
    EXPECT_EQ(Due(), Now()) << "a playing tween";
    // Goes well past the 0.5 s of the tween, which therefore stands at its end value.
    host.Advance(1.0);
    EXPECT_FLOAT_EQ(value, 1.0f);
    host.RunFrames(1);
    EXPECT_EQ(Due(), TimePoint::max()) << "the tween has ended";
}

// The handler is a plain function and cannot capture, so the count lives here; it is atomic
// because posting threads raise it while the test reads it.
std::atomic<int> wakes{0};
void CountWake() { wakes.fetch_add(1, std::memory_order_relaxed); }

TEST_F(IdleLoopTest, WorkFromAnotherThreadWakesTheSleepingLoopOncePerSleep) {
    wakes = 0;
    Engine::LoopWake::SetHandler(&CountWake);
    // Takes the handler off on every way out, so that later tests do not reach this count.
    struct Remove {
        ~Remove() { Engine::LoopWake::SetHandler(nullptr); }
    } remove;

    Engine::LoopWake::Arm();
    std::thread([&] {
        host.host().queue().Post([] {});
        host.host().queue().Post([] {});
    }).join();
    EXPECT_EQ(wakes.load(), 1) << "two posts during one sleep wake it once";

    Engine::LoopWake::Arm();
    // The closure owns the Polling, which ends with the thread although nothing was posted.
    std::thread([polling = Engine::LoopWake::Polling()] {}).join();
    EXPECT_EQ(wakes.load(), 2) << "polled work that ends wakes the loop";

    Engine::LoopWake::Arm();
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop.load()) host.host().queue().Post([] {});
    });
    // Armed again and again while another thread posts: no wake is lost or doubled.
    for (int i = 0; i < 200; ++i) {
        // Read before Arm: the poster may wake the loop at once, and a count read after that would
        // leave the wait below without a wake to see.
        const int before = wakes.load();
        Engine::LoopWake::Arm();
        while (wakes.load() == before) std::this_thread::yield();
        host.RunFrames(1);
    }
    stop = true;
    poster.join();
    host.RunFrames(1);

    Engine::LoopWake::SetHandler(nullptr);
    Engine::LoopWake::Arm();
    const int before = wakes.load();
    std::thread([&] { host.host().queue().Post([] {}); }).join();
    EXPECT_EQ(wakes.load(), before) << "a removed handler is not called";
}

}  // namespace
