#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Exceptions.h"
#include "engine/platform/SettingsStore.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

TEST(SettingsStoreTest, ValuesSurviveAReopen) {
    Testing::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    {
        FileSettingsStore store(file);
        EXPECT_FALSE(store.HasKey("Language"));
        EXPECT_EQ(store.GetInt("Language", 10), 10);
        store.SetInt("Language", 30);
        store.SetInt("IsMute", 1);
        store.DeleteKey("IsMute");
    }
    FileSettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Language"), 30);
    EXPECT_FALSE(reopened.HasKey("IsMute"));
}

TEST(SettingsStoreTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02not json", "not a JSON object"},
        {"truncated", "{\"Language\": 3", "not a JSON object"},
        {"array", "[1, 2]", "not a JSON object"},
        {"text value", "{\"Language\": \"ru\"}", "value of \"Language\" is not an integer"},
        {"fraction", "{\"IsMute\": 0.5}", "value of \"IsMute\" is not an integer"},
        {"number too large", "{\"Language\": 1e400}", "number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TemporaryFolder folder;
        Testing::LogCapture log;
        const auto file = folder.path() / "settings.json";
        std::ofstream(file) << c.text;
        FileSettingsStore store(file);
        EXPECT_FALSE(store.HasKey("Language"));
        EXPECT_TRUE(log->Contains(LogLevel::Warning, c.reason));
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("settings.json.corrupt-")) ++aside;
        EXPECT_EQ(aside, 1) << "the unreadable file is kept for inspection";
        store.SetInt("Language", 10);
        EXPECT_EQ(FileSettingsStore(file).GetInt("Language"), 10);
    }
}

TEST(SettingsStoreTest, AFifoOrAHugeFileIsMovedAsideInsteadOfHangingTheStart) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "fifo" : "huge");
        Testing::TemporaryFolder folder;
        Testing::LogCapture log;
        const auto file = folder.path() / "settings.json";
        if (fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream(file) << "{\"Language\": 30" << std::string(2 * 1024 * 1024, ' ') << "}";
        }
        FileSettingsStore store(file);
        EXPECT_FALSE(store.HasKey("Language"));
        EXPECT_TRUE(log->Contains(LogLevel::Warning, fifo ? "a FIFO, not a regular file" : "larger than the 1 MiB"));
        store.SetInt("Language", 10);
        EXPECT_EQ(FileSettingsStore(file).GetInt("Language"), 10);
    }
}

TEST(SettingsStoreTest, ParseRefusesNonIntegers) {
    EXPECT_THROW(FileSettingsStore::Parse("{\"a\": true}"), FormatException);
    EXPECT_THROW(FileSettingsStore::Parse("{\"a\": 99999999999}"), FormatException);
    EXPECT_EQ(FileSettingsStore::Parse("{\"a\": -3}").at("a"), -3);
}

// A child writes alternating values as fast as it can and is killed at a random
// moment; the file must always hold one of the two values, never a default or
// garbage.
TEST(SettingsStoreTest, KilledWriterLeavesTheOldOrTheNewValue) {
    Testing::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    FileSettingsStore(file).SetInt("Language", 10);
    // bench/settings_soak.sh runs the same for 1,000 rounds.
    const char* roundsSetting = std::getenv("AC_SETTINGS_KILL_ROUNDS");
    const int rounds = roundsSetting ? std::atoi(roundsSetting) : 200;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never return into the test framework from the child.
            try {
                FileSettingsStore store(file);
                for (int i = 0;; ++i) store.SetInt("Language", i % 2 == 0 ? 30 : 10);
            } catch (...) {
                _exit(3);
            }
        }
        usleep(static_cast<useconds_t>(200 + (round * 37) % 1500));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself in round " << round;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const auto values = FileSettingsStore::Parse(text.str());
        ASSERT_TRUE(values.contains("Language")) << "round " << round;
        const int v = values.at("Language");
        ASSERT_TRUE(v == 10 || v == 30) << "round " << round << ": " << v;
    }
}

}  // namespace
