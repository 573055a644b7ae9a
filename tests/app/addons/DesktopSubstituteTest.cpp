// The desktop substitutes of the Android side: the content opener runs a program with
// the path as its last argument, never through a shell.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Exceptions.h"
#include "engine/platform/JavaBridge.h"
#include "sdk/android/DesktopContentOpener.h"
#include "sdk/android/DesktopNativeAlert.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

namespace {

// A stand-in opener: records its argument in a file and exits with a given status.
std::vector<std::string> Opener(const std::filesystem::path& record, int status) {
    return {"sh", "-c", "printf '%s' \"$1\" > \"$0\"; exit " + std::to_string(status), record.string()};
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopContentOpenerTest, ThePathIsOneArgumentWhateverItHolds) {
    Testing::TemporaryFolder folder;
    const auto record = folder.path() / "record";
    const std::string path = folder.path().string() + "/a b;$(touch pwned)'\".mcaddon";
    AndroidSide::DesktopContentOpener opener(Opener(record, 0));
    opener.OpenContent(path);
    Testing::WaitUntil([&] { return Read(record) == path; });
    EXPECT_EQ(Read(record), path);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The opener is never waited for: OpenContent returns while the program still runs
// (here it waits for the test to open a pipe), and its exit status tells the outcome
// afterwards.
TEST(DesktopContentOpenerTest, OpenContentDoesNotWaitAndTheExitStatusTellsTheOutcomeLater) {
    Testing::TemporaryFolder folder;
    const auto gate = folder.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    AndroidSide::DesktopContentOpener waiting({"sh", "-c", "cat \"$0\" > /dev/null; exit 4", gate.string()});
    waiting.OpenContent("/data/castle.mcaddon");  // returns although the program waits for the gate
    EXPECT_EQ(waiting.TakeLateFailure(), nullptr) << "nothing is known while it runs";
    std::ofstream(gate) << "go";
    std::exception_ptr late;
    Testing::WaitUntil([&] { return (late = waiting.TakeLateFailure()) != nullptr; });
    EXPECT_THROW(std::rethrow_exception(late), Engine::JavaException);

    // xdg-open: 3 no method to open it, 4 the desktop's opener failed: no application.
    const auto record = folder.path() / "record";
    for (int status : {1, 2, 3, 4, 9}) {
        SCOPED_TRACE(status);
        AndroidSide::DesktopContentOpener opener(Opener(record, status));
        opener.OpenContent("/data/castle.mcaddon");
        std::exception_ptr failure;
        Testing::WaitUntil([&] { return (failure = opener.TakeLateFailure()) != nullptr; },
                           {.limit = std::chrono::seconds(2)});
        if (status == 3 || status == 4) {
            EXPECT_THROW(std::rethrow_exception(failure), Engine::JavaException);
        } else {
            EXPECT_THROW(std::rethrow_exception(failure), Engine::InvalidOperationException);
        }
    }
    AndroidSide::DesktopContentOpener missing({"no-such-opener-program"});
    EXPECT_THROW(missing.OpenContent("/data/castle.mcaddon"), Engine::InvalidOperationException);
    EXPECT_THROW(AndroidSide::DesktopContentOpener(std::vector<std::string>{}), Engine::ArgumentException);
}

TEST(DesktopNativeAlertTest, AnnouncesEachMessageToTheOverlay) {
    AndroidSide::DesktopNativeAlert alert;
    std::vector<std::string> presented;
    {
        Engine::Subscription overlay = alert.OnShow.Listen([&](const std::string& m) { presented.push_back(m); });
        alert.Show("Disk full.");
    }
    alert.Show("after the overlay went");
    EXPECT_EQ(presented, std::vector<std::string>{"Disk full."});
}

}  // namespace
