/*
 * Checks the cool-down timer against a clock that moves just when a test advances it, so limits
 * can be hit to the millisecond. A timer counts as ended until StartTimer is called, and each
 * start measures the full delay anew. Without a clock argument it reads the host's clock, so a
 * host must exist first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/ads/AdsTimer.h"
#include "engine/core/Clock.h"
#include "support/TestHost.h"

namespace {

TEST(AdsTimerTest, RunsOutAfterItsLengthOnTheEngineClock) {
    Engine::ManualClock clock;
    Ads::AdsTimer timer(5.0f, clock);
    EXPECT_TRUE(timer.IsTimerEnd()) << "the first ad is never held back";

    timer.StartTimer();
    EXPECT_FALSE(timer.IsTimerEnd());
    clock.AdvanceSeconds(4.999);
    EXPECT_FALSE(timer.IsTimerEnd());
    clock.AdvanceSeconds(0.001);
    EXPECT_TRUE(timer.IsTimerEnd());

    // A new start replaces the delay, measured from now.
    clock.AdvanceSeconds(100);
    timer.StartTimer();
    clock.AdvanceSeconds(4);
    EXPECT_FALSE(timer.IsTimerEnd());
}

TEST(AdsTimerTest, ZeroLengthHoldsNothingBack) {
    Engine::ManualClock clock;
    Ads::AdsTimer timer(0.0f, clock);
    timer.StartTimer();
    EXPECT_TRUE(timer.IsTimerEnd());
}

TEST(AdsTimerTest, LengthsOutOfRangeAreBroughtIntoRangeWithAWarning) {
    struct Case {
        float seconds;
        std::int32_t milliseconds;
        bool warns;
    };
    // Near the upper limit floats are 0.25 apart: 2147483.5 s is 2147483500 ms and still fits
    // below 2147483647, while the next float, 2147483.75 s, would be 2147483750 ms and is clamped.
    // NaN compares false with every bound, so it needs a rule of its own.
    const Case cases[] = {
        {5.0f, 5000, false},
        {1.2345f, 1234, false},  // truncated toward zero
        {-1.0f, 0, true},
        {std::numeric_limits<float>::quiet_NaN(), 0, true},
        {2147483.5f, 2147483500, false},  // the longest float that fits
        {2147483.75f, std::numeric_limits<std::int32_t>::max(), true},
        {1e30f, std::numeric_limits<std::int32_t>::max(), true},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max(), true},
    };
    for (const Case& c : cases) {
        // Must exist before the timer, which gives its warning while it is constructed.
        Testing::LogCapture log;
        Engine::ManualClock clock;
        Ads::AdsTimer timer(c.seconds, clock);
        EXPECT_EQ(timer.DelayMilliseconds(), c.milliseconds) << c.seconds;
        EXPECT_EQ(log->Count(Engine::LogLevel::Warning), c.warns ? 1u : 0u) << c.seconds;
        EXPECT_TRUE(std::isfinite(timer.TimeToDelay())) << c.seconds;
    }
}

TEST(AdsTimerTest, ReadsTheHostClockByDefault) {
    Testing::TestHost host;
    Ads::AdsTimer timer(2.0f);
    timer.StartTimer();
    host.clock().AdvanceSeconds(1.5);
    EXPECT_FALSE(timer.IsTimerEnd());
    host.clock().AdvanceSeconds(0.5);
    EXPECT_TRUE(timer.IsTimerEnd());
}

}  // namespace
