// Unfinished fetches that no record can resume are removed at start; the rest stay.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/addons/StalePartFiles.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

TEST(StalePartFilesTest, RemovesPartsOfNoRecordAndPartsAWeekOld) {
    Testing::TemporaryFolder folder;
    const auto now = fs::file_time_type::clock::now();
    struct File {
        const char* name;
        std::chrono::hours age;
        bool kept;
    };
    const File files[] = {
        {"castle.mcaddon.part", std::chrono::hours(24), true},     // a record's, resumable
        {"city.mcworld.part", std::chrono::hours(24 * 8), false},  // a record's, but a week old
        {"gone.mcaddon.part", std::chrono::hours(1), false},       // of no record
        {"castle.mcaddon", std::chrono::hours(24 * 30), true},     // a finished file
        {"odd.part", std::chrono::hours(24 * 30), true},           // a record's own file name
        {".part", std::chrono::hours(24 * 30), true},
        {"notes.txt", std::chrono::hours(24 * 30), true},
        // Resume records go with their parts, and without one.
        {"castle.mcaddon.part.json", std::chrono::hours(24), true},
        {"city.mcworld.part.json", std::chrono::hours(24), false},
        {"gone.mcaddon.part.json", std::chrono::hours(1), false},
        {"lost.mcaddon.part.json", std::chrono::hours(1), false},
        {"odd.part.json", std::chrono::hours(24 * 30), true},  // beside a record's own file
        {".part.json", std::chrono::hours(24 * 30), true},
    };
    for (const File& f : files) {
        std::ofstream(folder.path() / f.name) << "bytes";
        fs::last_write_time(folder.path() / f.name, now - f.age);
    }
    fs::create_directory(folder.path() / "folder.part");
    ASSERT_EQ(::mkfifo((folder.path() / "fifo.mcaddon.part.json").c_str(), 0600), 0);

    const int removed = StalePartFiles::Remove(folder.path(), {"castle.mcaddon", "city.mcworld", "odd.part"}, now);
    EXPECT_EQ(removed, 6);
    for (const File& f : files) EXPECT_EQ(fs::exists(folder.path() / f.name), f.kept) << f.name;
    EXPECT_TRUE(fs::is_directory(folder.path() / "folder.part"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "fifo.mcaddon.part.json")));
    EXPECT_EQ(StalePartFiles::Remove(folder.path() / "missing", {}, now), 0);
}

}  // namespace
