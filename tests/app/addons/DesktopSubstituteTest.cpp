// The desktop substitutes of the Android side: the content opener runs a program with
// the path as its last argument, never through a shell.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Exceptions.h"
#include "engine/platform/JavaBridge.h"
#include "sdk/android/DesktopContentOpener.h"
#include "sdk/android/DesktopNativeAlert.h"
#include "support/TestHost.h"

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
    EXPECT_EQ(Read(record), path);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(DesktopContentOpenerTest, TheExitStatusTellsTheOutcomes) {
    Testing::TemporaryFolder folder;
    const auto record = folder.path() / "record";
    // xdg-open: 3 no method to open it, 4 the desktop's opener failed: no application.
    for (int status : {3, 4}) {
        AndroidSide::DesktopContentOpener opener(Opener(record, status));
        EXPECT_THROW(opener.OpenContent("/data/castle.mcaddon"), Engine::JavaException) << status;
    }
    for (int status : {1, 2, 9}) {
        AndroidSide::DesktopContentOpener opener(Opener(record, status));
        try {
            opener.OpenContent("/data/castle.mcaddon");
            ADD_FAILURE() << status << ": no error";
        } catch (const Engine::JavaException&) {
            ADD_FAILURE() << status << ": taken for a missing application";
        } catch (const Engine::InvalidOperationException&) {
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
