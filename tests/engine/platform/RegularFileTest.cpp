// The bounded reader behind every input file: regular files under a cap, nothing else.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/core/Exceptions.h"
#include "engine/platform/RegularFile.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

TEST(RegularFileTest, ReadsARegularFileUpToItsCap) {
    Testing::TemporaryFolder folder;
    // The stream is a temporary that closes at the end of the statement, so all 100 bytes are in
    // the file before it is read. The cap itself is still allowed.
    std::ofstream(folder.path() / "hundred", std::ios::binary) << std::string(100, 'a');
    EXPECT_EQ(Engine::ReadRegularFile(folder.path() / "hundred", 100), std::string(100, 'a'));
    std::ofstream(folder.path() / "empty", std::ios::binary);
    EXPECT_EQ(Engine::ReadRegularFile(folder.path() / "empty", 100), "");
}

TEST(RegularFileTest, RefusesWhatIsNoRegularFileOrTooLarge) {
    Testing::TemporaryFolder folder;
    // 101 bytes are one more than the cap used below.
    std::ofstream(folder.path() / "large", std::ios::binary) << std::string(101, 'a');
    ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "folder");
    struct Case {
        fs::path file;
        const char* message;
    };
    // The device and the FIFO show why the kind of file matters and not just its size: neither
    // reports a size that would exceed the cap.
    for (const Case& c : {
             Case{folder.path() / "large", "larger than the 100 bytes"},
             Case{folder.path() / "fifo", "a FIFO, not a regular file"},  // before, open() waited for a writer
             Case{folder.path() / "folder", "a folder, not a regular file"},
             Case{"/dev/zero", "a character device, not a regular file"},  // before, memory ran out
         }) {
        try {
            Engine::ReadRegularFile(c.file, 100);
            ADD_FAILURE() << c.file << " was read";
        } catch (const Engine::IOException& e) {
            // Only the message about size begins with 'l', and only that one goes on after the
            // number. The ending is added for it alone; the other cases are compared as they
            // stand.
            EXPECT_EQ(std::string(e.what()),
                      c.file.string() + ": " + c.message + (c.message[0] == 'l' ? " such a file may have" : ""));
        }
    }
    // A missing file has an exception type of its own, so a caller can tell it from one that was
    // refused.
    EXPECT_THROW(Engine::ReadRegularFile(folder.path() / "missing", 100), Engine::FileNotFoundException);
    EXPECT_EQ(Engine::DescribeSize(Engine::FileCaps::Scene), "16 MiB");
}

}  // namespace
