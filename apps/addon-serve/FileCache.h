#pragma once
// The bytes of small files kept in memory between requests, so that a request for one
// costs no read of the file: each request still opens its file beneath the root
// (OpenBeneath.h) and judges it by fstat, and the kept bytes are used only while that
// fstat shows the very file they were read from, unchanged since (FileIdentity: the
// device, the inode, the size, and the times of the last write and of the last change
// of any kind, which a rename, a new link, a write or a set modification time all
// move). A file is kept only when its last change is older than `settle` (two seconds
// by default) at the time its bytes are read: the file system stamps changes with a
// clock of coarse ticks, so two writes within one tick keep the same times, and only a
// file whose times lie well behind the clock can be told apart from its next version.
// Its bytes are checked against a second fstat after they are read, so a write racing
// the read is never kept (nor served: the caller sends such a file another way).
//
// Bodies are shared: an answer holds its body until it is sent, so a file changed or
// dropped from the cache while it is being sent still goes out whole, as it was when
// the request came. Every body alive (kept, or read for one answer, or dropped from the
// cache and still being sent) counts against one budget of bytes; a file that would
// overrun it is not read into memory at all. When a new file does not fit, the ones
// used least recently are dropped first.
//
// What it cannot see: a file written through a shared memory map may change without
// its times moving (the kernel stamps a page's first write after it was written out,
// not each store), so such a file can be served as it was when it was read.
//
//   FileCache cache(32 << 20, 1 << 20);
//   const FileIdentity identity = IdentityOf(info);            // from fstat
//   auto body = cache.Find("castle/1.png", identity);
//   if (!body) body = cache.Read("castle/1.png", fd, identity, WallClockNs());
//   if (body) ...send body->Data(), body->Size()...            // else sendfile

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& info);

// The realtime clock in nanoseconds, as the file system's times are.
std::int64_t WallClockNs();

// The bytes of one file, immutable, counted against their cache's budget while alive.
class FileBody {
public:
    FileBody(std::size_t size, std::atomic<std::size_t>& alive);
    ~FileBody();
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;

    const char* Data() const { return _bytes.get(); }
    std::size_t Size() const { return _size; }

private:
    friend class FileCache;
    std::unique_ptr<char[]> _bytes;
    std::size_t _size;
    std::atomic<std::size_t>& _alive;
};

class FileCache {
public:
    // `budget`: the bytes of all bodies alive at once; `largest`: the largest file read
    // into memory; `settle`: how far behind the clock a file's last change must be for
    // its bytes to be kept.
    FileCache(std::size_t budget, std::size_t largest, std::int64_t settleNs = 2'000'000'000);
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    // The kept body of `path` when it was read from the file `identity` describes;
    // null otherwise (a kept body of another version is dropped).
    std::shared_ptr<const FileBody> Find(std::string_view path, const FileIdentity& identity);

    // Reads the whole file from `fd` (which `identity` describes, as fstat showed it at
    // `nowNs` or later) and keeps it when it has settled. Null when it is empty or
    // larger than `largest`, when the budget has no room for it, or when it did not
    // read back as the same file (shorter, longer, or changed meanwhile).
    std::shared_ptr<const FileBody> Read(std::string_view path, int fd, const FileIdentity& identity,
                                         std::int64_t nowNs);

    // The bytes of every body alive: kept, or still being sent.
    std::size_t AliveBytes() const { return _alive.load(std::memory_order_relaxed); }
    std::size_t KeptFiles() const;

private:
    struct Kept {
        FileIdentity identity;
        std::shared_ptr<const FileBody> body;
        std::list<std::string>::iterator used;  // its place in _byUse
    };
    using Files = std::map<std::string, Kept, std::less<>>;

    void DropLocked(Files::iterator kept);

    const std::size_t _budget;
    const std::size_t _largest;
    const std::int64_t _settleNs;
    std::atomic<std::size_t> _alive{0};
    mutable std::mutex _lock;
    Files _files;
    std::list<std::string> _byUse;  // most recently used first
};
