/*
 * Keeps integer settings in a JSON file and checks that the file survives bad content, failing
 * disks and killed writers. A store reads its file when it is constructed and writes it on each
 * change, so the tests open a second store to see what reached the disk. The store gets its file
 * access through an object that a test can replace with one that fails at a chosen step. Two kinds
 * of trouble are kept apart: a file that was read and found bad is moved aside and may be
 * replaced, while one that could not be read is left alone for the whole session.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/platform/SettingsStore.h"
#include "support/FolderContents.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// The real file system, except for the one step the test makes fail.
class FailingDisk final : public DiskAccess {
public:
    // One value for each overridden call; a single step fails at a time, and None lets everything
    // through.
    enum class Step { None, OpenForReading, Read, OpenForWriting, Write, Sync, Rename };
    // This may be changed while a store holds the object, so one test can let a store work, break
    // it and let it work again.
    Step failing = Step::None;
    int error = EIO;

    int OpenForReading(const std::filesystem::path& file) override {
        return Fails(Step::OpenForReading) ? -1 : DiskAccess::OpenForReading(file);
    }
    long long Read(int fd, void* data, std::size_t size) override {
        return Fails(Step::Read) ? -1 : DiskAccess::Read(fd, data, size);
    }
    int OpenForWriting(const std::filesystem::path& file) override {
        return Fails(Step::OpenForWriting) ? -1 : DiskAccess::OpenForWriting(file);
    }
    // A writer that goes on after short writes still meets the error. Of 10 bytes, 5, 2, 1 and 1
    // land, and the last one fails: 9 bytes are in the file by then, which makes a leftover
    // temporary a real partial file.
    long long Write(int fd, const void* data, std::size_t size) override {
        // Half of it lands first, as when the disk fills up in the middle.
        if (failing == Step::Write && size > 1) return DiskAccess::Write(fd, data, size / 2);
        return Fails(Step::Write) ? -1 : DiskAccess::Write(fd, data, size);
    }
    int Sync(int fd) override { return Fails(Step::Sync) ? -1 : DiskAccess::Sync(fd); }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return Fails(Step::Rename) ? -1 : DiskAccess::Rename(from, to);
    }

private:
    // errno is set along with the failure, as a system call would do it, because the callers only
    // return -1.
    bool Fails(Step step) const {
        if (failing != step) return false;
        errno = error;
        return true;
    }
};

using Testing::FolderNames;
using Testing::ReadText;

TEST(SettingsStoreTest, ValuesSurviveAReopen) {
    Testing::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    {
        // The scope ends the first store, so what the second one knows can only come from the
        // file.
        FileSettingsStore store(file);
        EXPECT_FALSE(store.HasKey("Language"));
        // The fallback is returned and not stored: the key is still missing after the question.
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
    // The reasons are looked for in the logged warning, so each case must fail for its own cause.
    // 1e400 is past what a double can hold, and a repeated key is refused even though both values
    // are good integers.
    const Case cases[] = {
        {"garbage", "\x01\x02not json", "not a JSON object"},
        {"truncated", "{\"Language\": 3", "not a JSON object"},
        {"array", "[1, 2]", "not a JSON object"},
        {"text value", "{\"Language\": \"ru\"}", "value of \"Language\" is not an integer"},
        {"fraction", "{\"IsMute\": 0.5}", "value of \"IsMute\" is not an integer"},
        {"number too large", "{\"Language\": 1e400}", "number overflow"},
        {"repeated key", "{\"Language\": 1, \"Language\": 2}", "settings: /Language: the key is given twice"},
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
        // Only the start of the name is compared, because what follows it differs from one file to
        // the next.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("settings.json.corrupt-")) ++aside;
        EXPECT_EQ(aside, 1) << "the unreadable file is kept for inspection";
        // Once the bad file is out of the way, the store saves as usual under the old name.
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
            // No writer ever opens this FIFO, so a plain blocking open for reading would never
            // return.
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            // The content is valid JSON padded with 2 MiB of spaces, so nothing but its size can
            // be the reason to refuse it.
            std::ofstream(file) << "{\"Language\": 30" << std::string(2 * 1024 * 1024, ' ') << "}";
        }
        FileSettingsStore store(file);
        EXPECT_FALSE(store.HasKey("Language"));
        EXPECT_TRUE(log->Contains(LogLevel::Warning, fifo ? "a FIFO, not a regular file" : "larger than the 1 MiB"));
        store.SetInt("Language", 10);
        EXPECT_EQ(FileSettingsStore(file).GetInt("Language"), 10);
    }
}

TEST(SettingsStoreTest, ParseTakesOnlyIntegersOfTheIntRange) {
    EXPECT_THROW(FileSettingsStore::Parse("{\"a\": true}"), FormatException);
    // Cast to an int, several of these would pass as ordinary values: 4294967295 and
    // 18446744073709551615 become -1, and 2147483648 becomes -2147483648. The last one does not
    // fit 64 bits either.
    for (const char* number : {"99999999999", "18446744073709551615", "4294967295", "2147483648", "-2147483649",
                               "-9223372036854775808", "99999999999999999999"}) {
        SCOPED_TRACE(number);
        EXPECT_THROW(FileSettingsStore::Parse(std::string("{\"a\": ") + number + "}"), FormatException);
    }
    EXPECT_EQ(FileSettingsStore::Parse("{\"a\": -3}").at("a"), -3);
    // Both ends of the int range are still accepted; the refused list above holds their neighbours
    // one step outside.
    EXPECT_EQ(FileSettingsStore::Parse("{\"a\": 2147483647}").at("a"), 2147483647);
    EXPECT_EQ(FileSettingsStore::Parse("{\"a\": -2147483648}").at("a"), -2147483648LL);
}

TEST(SettingsStoreTest, AFileThatExistsButCannotBeReadIsNeitherEmptiedNorReplaced) {
    struct Case {
        const char* name;
        FailingDisk::Step step;
        int error;
    };
    const Case cases[] = {
        {"access denied", FailingDisk::Step::OpenForReading, EACCES},
        {"read error", FailingDisk::Step::Read, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TemporaryFolder folder;
        Testing::LogCapture log;
        const auto file = folder.path() / "settings.json";
        // The file is first written through the real disk, so there is a good value that could be
        // lost.
        FileSettingsStore(file).SetInt("Language", 30);
        const std::string before = ReadText(file);
        auto disk = std::make_shared<FailingDisk>();
        // The step is chosen before the store is constructed, since that is when the file is read.
        disk->failing = c.step;
        disk->error = c.error;
        FileSettingsStore store(file, disk);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("Language")) << "this session runs on the defaults";
        EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot be read"));
        store.SetInt("Language", 14);
        EXPECT_EQ(store.GetInt("Language"), 14) << "a change holds for the session";
        store.DeleteKey("Language");
        // Neither the change nor the deletion above may touch the disk: the store does not know
        // what the file holds and would wipe out the other settings in it.
        EXPECT_EQ(ReadText(file), before) << "the file is left as it was";
        // The single name also shows that nothing was moved aside and no temporary was left.
        EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"settings.json"}));
        EXPECT_EQ(FileSettingsStore(file).GetInt("Language"), 30);
    }

    // A folder in the file's place opens but does not read.
    Testing::TemporaryFolder folder;
    Testing::LogCapture log;
    const auto file = folder.path() / "settings.json";
    std::filesystem::create_directory(file);
    FileSettingsStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("IsMute", 1);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(SettingsStoreTest, AMoveAsideThatFailsIsNotReportedAsDone) {
    Testing::TemporaryFolder folder;
    Testing::LogCapture log;
    const auto file = folder.path() / "settings.json";
    std::ofstream(file) << "{\"Language\": 18446744073709551615}";
    auto disk = std::make_shared<FailingDisk>();
    // The move aside is a rename, so failing that step leaves the bad file where it is.
    disk->failing = FailingDisk::Step::Rename;
    disk->error = EACCES;
    FileSettingsStore store(file, disk);
    EXPECT_FALSE(store.HasKey("Language")) << "refused, not read as -1";
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "cannot be moved aside"));
    // The two texts exclude each other: the log must not name a new place for a file that never
    // moved.
    EXPECT_FALSE(log->Contains(LogLevel::Warning, "moved aside to"));
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"settings.json"}));
    // Saving ends in a rename as well, so the step has to work again before the next change can be
    // stored. This store may replace its file, unlike one that could not read it, because the
    // content was seen and found unusable.
    disk->failing = FailingDisk::Step::None;
    store.SetInt("Language", 10);
    EXPECT_EQ(FileSettingsStore(file).GetInt("Language"), 10) << "the next change replaces the bad file";
}

TEST(SettingsStoreTest, AFailedWriteLeavesTheFileAndTheValuesAsTheyWere) {
    struct Case {
        const char* name;
        FailingDisk::Step step;
        int error;
    };
    const Case cases[] = {
        {"create refused", FailingDisk::Step::OpenForWriting, EACCES},
        {"disk full", FailingDisk::Step::Write, ENOSPC},
        {"flush fails", FailingDisk::Step::Sync, EIO},
        {"rename fails", FailingDisk::Step::Rename, EIO},
    };
    // The four cases follow a save in order: create the temporary, write it, flush it, rename it
    // over the file. A failure at any of them must leave the old file whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TemporaryFolder folder;
        const auto file = folder.path() / "settings.json";
        auto disk = std::make_shared<FailingDisk>();
        FileSettingsStore store(file, disk);
        store.SetInt("Language", 30);
        store.SetInt("IsMute", 1);
        const std::string before = ReadText(file);
        disk->failing = c.step;
        disk->error = c.error;
        // The values in memory must not run ahead of the disk: after the exception the old number
        // and the deleted key are both still there.
        EXPECT_THROW(store.SetInt("Language", 14), Exception);
        EXPECT_THROW(store.DeleteKey("IsMute"), Exception);
        EXPECT_EQ(store.GetInt("Language"), 30) << "what is in memory matches the disk";
        EXPECT_EQ(store.GetInt("IsMute"), 1);
        EXPECT_EQ(ReadText(file), before);
        // From the write step on, a temporary exists when the error strikes, so the failed save
        // has to remove it itself.
        EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"settings.json"})) << "no temporary left";
        disk->failing = FailingDisk::Step::None;
        store.SetInt("Language", 14);
        EXPECT_EQ(FileSettingsStore(file).GetInt("Language"), 14);
    }
}

TEST(SettingsStoreTest, OnlyTheTemporariesOfDeadWritersAreRemoved) {
    Testing::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    // Real processes are needed, because the temporary's name carries its writer's process ID.
    // This one only sleeps, so its ID stays in use until the store has been opened.
    const pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        pause();
        _exit(0);
    }
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    // An ended child stays in the process table until it is waited for, and its ID would still
    // count as alive.
    waitpid(dead, nullptr, 0);
    auto temporary = [&](const std::string& writer) {
        std::string name = ".settings.json." + writer + "-0-123.tmp";
        std::ofstream(folder.path() / name) << "{}";
        return name;
    };
    const std::string own = temporary(std::to_string(getpid()));
    const std::string other = temporary(std::to_string(live));
    temporary(std::to_string(dead));
    // A name without a process ID does not show whether its writer is dead, so the file is kept.
    const std::string unnamed = temporary("writer");
    // Opening the store does the cleaning; the live child may be killed only after it.
    FileSettingsStore store(file);
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    std::vector<std::string> kept{own, other, unnamed};
    std::sort(kept.begin(), kept.end());
    // Only the dead writer's file is gone. There is no settings.json either, so opening a store
    // does not create one.
    EXPECT_EQ(FolderNames(folder.path()), kept);
}

// A child writes alternating values as fast as it can and is killed at a random
// moment; the file must always hold one of the two values, never a default or
// garbage.
TEST(SettingsStoreTest, KilledWriterLeavesTheOldOrTheNewValue) {
    Testing::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    // The file holds a value before the first round, so a child killed before its first save still
    // leaves something to find.
    FileSettingsStore(file).SetInt("Language", 10);
    // bench/settings_soak.sh runs the same for 1,000 rounds.
    const char* roundsSetting = std::getenv("AC_SETTINGS_KILL_ROUNDS");
    // atoi gives 0 for text that is no number, and then no round runs.
    const int rounds = roundsSetting ? std::atoi(roundsSetting) : 200;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never return into the test framework from the child.
            try {
                // Each child opens the store anew and so starts from whatever the last kill left
                // behind.
                FileSettingsStore store(file);
                for (int i = 0;; ++i) store.SetInt("Language", i % 2 == 0 ? 30 : 10);
            } catch (...) {
                _exit(3);
            }
        }
        // The delay is worked out from the round, so a run can be repeated: 200 µs in round 0, 237
        // in round 1, 217 in round 41, and at most 1699. The kill thereby falls at different
        // points of a save.
        usleep(static_cast<useconds_t>(200 + (round * 37) % 1500));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that caught an exception exits with 3 and was not ended by a signal, so its
        // failure is not mistaken for the kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself in round " << round;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // The text is parsed directly. Opening a store instead would move a damaged file aside and
        // start empty, while Parse throws and fails the test.
        const auto values = FileSettingsStore::Parse(text.str());
        ASSERT_TRUE(values.contains("Language")) << "round " << round;
        const int v = values.at("Language");
        ASSERT_TRUE(v == 10 || v == 30) << "round " << round << ": " << v;
    }
}

}  // namespace
