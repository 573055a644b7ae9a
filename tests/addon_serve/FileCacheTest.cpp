// The small files addon-serve keeps in memory: kept only while fstat shows the same,
// settled file, within one budget of bytes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "FileCache.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;

// A clock far past every file's times: whatever is read is settled.
const std::int64_t Later = WallClockNs() + 3600LL * 1'000'000'000;

class OpenFile {
public:
    explicit OpenFile(const fs::path& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat info {};
        ::fstat(fd, &info);
        identity = IdentityOf(info);
    }
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd;
    FileIdentity identity;
};

std::string TextOf(const std::shared_ptr<const FileBody>& body) {
    return body ? std::string(body->Data(), body->Size()) : "<none>";
}

class FileCacheTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(folder.path() / name, std::ios::binary) << text;
        return folder.path() / name;
    }
    Testing::TemporaryFolder folder;
};

TEST_F(FileCacheTest, KeepsASettledFileAndOnlyWhileFstatShowsTheSameFile) {
    FileCache cache(1 << 20, 1 << 16);
    const fs::path path = Write("castle.txt", "castle");
    {
        const OpenFile file(path);
        EXPECT_EQ(cache.Find("castle.txt", file.identity), nullptr);
        EXPECT_EQ(TextOf(cache.Read("castle.txt", file.fd, file.identity, Later)), "castle");
        EXPECT_EQ(TextOf(cache.Find("castle.txt", file.identity)), "castle");
        EXPECT_EQ(cache.Find("other.txt", file.identity), nullptr);
    }
    // Rewritten in place with the same size and its modification time set back: the
    // change time still moves, and the kept bytes are dropped.
    struct stat before {};
    ::stat(path.c_str(), &before);
    // The file system stamps changes with a coarse clock: past its next tick, the
    // rewrite's change time differs.
    ASSERT_TRUE(Testing::WaitUntil([&] { return WallClockNs() > IdentityOf(before).changedNs + 50'000'000; }));
    Write("castle.txt", "CASTLE");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    const OpenFile changed(path);
    ASSERT_EQ(changed.identity.size, 6U);
    ASSERT_EQ(changed.identity.modifiedNs, IdentityOf(before).modifiedNs);
    ASSERT_NE(changed.identity.changedNs, IdentityOf(before).changedNs);
    EXPECT_EQ(cache.Find("castle.txt", changed.identity), nullptr);
    EXPECT_EQ(cache.KeptFiles(), 0U);
    EXPECT_EQ(TextOf(cache.Read("castle.txt", changed.fd, changed.identity, Later)), "CASTLE");
    EXPECT_EQ(TextOf(cache.Find("castle.txt", changed.identity)), "CASTLE");
}

TEST_F(FileCacheTest, AFileChangedWithinTheSettlingTimeIsReadButNotKept) {
    FileCache cache(1 << 20, 1 << 16);
    const OpenFile file(Write("fresh.txt", "fresh"));
    // The clock of the request is just after the file's last change.
    const std::int64_t now = std::max(file.identity.changedNs, file.identity.modifiedNs) + 1000;
    EXPECT_EQ(TextOf(cache.Read("fresh.txt", file.fd, file.identity, now)), "fresh");
    EXPECT_EQ(cache.Find("fresh.txt", file.identity), nullptr);
    EXPECT_EQ(cache.KeptFiles(), 0U);
    EXPECT_EQ(cache.AliveBytes(), 0U);
}

TEST_F(FileCacheTest, ABodyThatDoesNotReadBackAsTheSameFileIsNeitherKeptNorGiven) {
    FileCache cache(1 << 20, 1 << 16);
    const fs::path path = Write("moving.txt", "0123456789");
    const OpenFile file(path);
    // Shorter, longer, and changed to the same size, all after the fstat.
    fs::resize_file(path, 4);
    EXPECT_EQ(cache.Read("moving.txt", file.fd, file.identity, Later), nullptr);
    Write("moving.txt", "0123456789abc");
    EXPECT_EQ(cache.Read("moving.txt", file.fd, file.identity, Later), nullptr);
    Write("moving.txt", "9876543210");
    EXPECT_EQ(cache.Read("moving.txt", file.fd, file.identity, Later), nullptr);
    EXPECT_EQ(cache.KeptFiles(), 0U);
    EXPECT_EQ(cache.AliveBytes(), 0U);
}

TEST_F(FileCacheTest, BodiesAliveStayWithinTheBudgetAndTheLeastUsedGoFirst) {
    FileCache cache(2500, 1000);
    const OpenFile a(Write("a", std::string(1000, 'a')));
    const OpenFile b(Write("b", std::string(1000, 'b')));
    const OpenFile c(Write("c", std::string(1000, 'c')));
    const OpenFile empty(Write("empty", ""));
    const OpenFile large(Write("large", std::string(1001, 'l')));
    EXPECT_EQ(cache.Read("empty", empty.fd, empty.identity, Later), nullptr);
    EXPECT_EQ(cache.Read("large", large.fd, large.identity, Later), nullptr);

    ASSERT_NE(cache.Read("a", a.fd, a.identity, Later), nullptr);
    ASSERT_NE(cache.Read("b", b.fd, b.identity, Later), nullptr);
    ASSERT_NE(cache.Find("a", a.identity), nullptr);  // b is now the least used
    ASSERT_NE(cache.Read("c", c.fd, c.identity, Later), nullptr);
    EXPECT_NE(cache.Find("a", a.identity), nullptr);
    EXPECT_EQ(cache.Find("b", b.identity), nullptr);
    EXPECT_EQ(cache.AliveBytes(), 2000U);

    // Bodies still being sent count until they are done, though no longer kept.
    auto sending = cache.Find("a", a.identity);
    auto sendingToo = cache.Find("c", c.identity);
    EXPECT_EQ(cache.Read("b", b.fd, b.identity, Later), nullptr);
    EXPECT_EQ(cache.KeptFiles(), 0U);
    EXPECT_EQ(cache.AliveBytes(), 2000U);
    EXPECT_EQ(TextOf(sending), std::string(1000, 'a'));
    sending.reset();
    EXPECT_EQ(cache.AliveBytes(), 1000U);
    EXPECT_EQ(TextOf(cache.Read("b", b.fd, b.identity, Later)), std::string(1000, 'b'));
    sendingToo.reset();
    EXPECT_EQ(cache.AliveBytes(), 1000U);
    EXPECT_EQ(TextOf(cache.Find("b", b.identity)), std::string(1000, 'b'));
}

}  // namespace
