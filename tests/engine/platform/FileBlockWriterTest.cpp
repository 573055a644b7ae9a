#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/FileBlockWriter.h"
#include "engine/platform/Sha256.h"
#include "support/TestHost.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Records the ranges handed to the device early; can refuse them as a file system
// without the call does.
class WritebackLog final : public DiskAccess {
public:
    bool refuse = false;

    int StartWriteback(int fd, std::uint64_t offset, std::uint64_t length) override {
        {
            std::lock_guard lock(_mutex);
            _ranges.emplace_back(offset, length);
        }
        if (refuse) {
            errno = EINVAL;
            return -1;
        }
        return DiskAccess::StartWriteback(fd, offset, length);
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Ranges() {
        std::lock_guard lock(_mutex);
        return _ranges;
    }

private:
    std::mutex _mutex;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> _ranges;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writing behind an existing part (a resume), and the file cut before the first data
// (a resume that starts over): the ranges started early follow the data where it
// really lies in the file, in order and without gaps, and a device that refuses them
// changes nothing of what is written.
TEST(FileBlockWriterTest, StartsWritingBackWhatItWroteWhereItLies) {
    struct Case {
        const char* name;
        std::size_t existing;  // bytes already in the file
        std::size_t keep;      // where the file is cut before the writer's first data
        bool refuse;
    };
    const Case cases[] = {
        {"fresh file", 0, 0, false},
        {"behind a resumed part", 5000, 5000, false},
        {"cut to nothing before the first data", 5000, 0, false},
        {"device refuses the hint", 3000, 3000, true},
    };
    constexpr std::size_t step = 64 * 1024;
    constexpr std::size_t size = 10 * step + 1234;
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 + i / 251);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TemporaryFolder folder;
        const fs::path file = folder.path() / "castle.mcaddon.part";
        std::ofstream(file, std::ios::binary) << std::string(c.existing, 'x');
        WritebackLog disk;
        disk.refuse = c.refuse;
        const int fd = disk.OpenForResuming(file);
        ASSERT_GE(fd, 0);
        Sha256 digest;
        {
            FileBlockWriter writer(disk, fd, &digest, 16 * 1024, 4, step);
            // As a transfer does: the file is put in place once the headers came,
            // before the first data.
            ASSERT_EQ(disk.TruncateAt(fd, c.keep), 0);
            for (std::size_t at = 0; at < size; at += 10'000) {
                ASSERT_TRUE(writer.Put(data.data() + at, std::min<std::size_t>(10'000, size - at)));
            }
            ASSERT_EQ(writer.Finish(), 0);
        }
        ::close(fd);

        EXPECT_EQ(ReadFile(file), std::string(c.keep, 'x') + data);
        Sha256 expected;
        expected.Update(data.data(), data.size());
        EXPECT_EQ(digest.FinishHex(), expected.FinishHex());

        const auto ranges = disk.Ranges();
        ASSERT_EQ(ranges.size(), size / step);
        std::uint64_t next = c.keep;
        for (const auto& [offset, length] : ranges) {
            EXPECT_EQ(offset, next);
            EXPECT_GE(length, step);
            next = offset + length;
        }
        EXPECT_LE(next, c.keep + size);
    }
}

}  // namespace
