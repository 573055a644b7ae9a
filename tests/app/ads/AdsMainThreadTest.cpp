/*
 * Calls a controller entry point from a second thread and expects the process to die with a
 * message that names the method and the main-thread rule.
 */
#include <gtest/gtest.h>

#include <thread>

#include "StandInWorld.h"

namespace {

TEST(AdsMainThreadDeathTest, AControllerEntryPointCalledFromAnotherThreadStopsWithAClearMessage) {
#if defined(NDEBUG) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a debug assertion; ThreadSanitizer runs no death tests";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // World, controller and thread are created inside the death statement, so they live only in
    // the child process that is expected to die.
    EXPECT_DEATH(
        {
            AdsTests::StandInWorld world(R"({})");
            Ads::AdsController& controller = world.MakeController();
            std::thread([&controller] { controller.ShowInterAd({}); }).join();
        },
        "Ads::AdsController::ShowInterAd must run on the main thread");
#endif
}

}  // namespace
