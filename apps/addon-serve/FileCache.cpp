/*
 * Keeps file bodies in a map and a recency list that change together under one mutex, while an
 * atomic counter follows the bytes of the bodies alive. A caller tries Find first and calls Read
 * on null; Read claims room under the lock, reads with it released, and locks again to keep the
 * result.
 */
#include "FileCache.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

FileIdentity IdentityOf(const struct stat& info) {
    auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {info.st_dev, info.st_ino, static_cast<std::uint64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

std::int64_t WallClockNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The size is counted even if the allocation fails, and the destructor takes the same amount off.
// The counter belongs to the cache, which must therefore outlive its bodies.
FileBody::FileBody(std::size_t size, std::atomic<std::size_t>& alive)
    : _bytes(new (std::nothrow) char[size]), _size(size), _alive(alive) {
    _alive.fetch_add(_size, std::memory_order_relaxed);
}

FileBody::~FileBody() { _alive.fetch_sub(_size, std::memory_order_relaxed); }

FileCache::FileCache(std::size_t budget, std::size_t largest, std::int64_t settleNs)
    : _budget(budget), _largest(largest), _settleNs(settleNs) {}

std::size_t FileCache::KeptFiles() const {
    const std::lock_guard lock(_lock);
    return _files.size();
}

void FileCache::DropLocked(Files::iterator kept) {
    // The list node goes first, since its iterator is stored in the map entry erased next.
    _byUse.erase(kept->second.used);
    _files.erase(kept);
}

std::shared_ptr<const FileBody> FileCache::Find(std::string_view path, const FileIdentity& identity) {
    const std::lock_guard lock(_lock);
    const auto kept = _files.find(path);
    if (kept == _files.end()) return nullptr;
    if (kept->second.identity != identity) {
        DropLocked(kept);
        return nullptr;
    }
    // Splicing moves the node to the front without invalidating the stored iterator.
    _byUse.splice(_byUse.begin(), _byUse, kept->second.used);
    return kept->second.body;
}

std::shared_ptr<const FileBody> FileCache::Read(std::string_view path, int fd, const FileIdentity& identity,
                                                std::int64_t nowNs) {
    if (identity.size == 0 || identity.size > _largest) return nullptr;
    const auto size = static_cast<std::size_t>(identity.size);
    std::shared_ptr<FileBody> body;
    {
        const std::lock_guard lock(_lock);
        if (const auto old = _files.find(path); old != _files.end()) DropLocked(old);
        // The least recently used make room; those still being sent free theirs only
        // when they are done.
        while (AliveBytes() + size > _budget && !_byUse.empty()) DropLocked(_files.find(_byUse.back()));
        if (AliveBytes() + size > _budget) return nullptr;
        // Counted before the lock is released, so two concurrent reads cannot claim the same room.
        body = std::make_shared<FileBody>(size, _alive);
    }
    if (!body->_bytes) return nullptr;
    std::size_t done = 0;
    while (done < size) {
        // An explicit offset leaves the descriptor's own position where it was.
        const ssize_t got = ::pread(fd, body->_bytes.get() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done != size) return nullptr;
    struct stat after {};
    if (::fstat(fd, &after) != 0 || IdentityOf(after) != identity) return nullptr;
    const std::int64_t lastChange = std::max(identity.changedNs, identity.modifiedNs);
    // With two seconds to settle, a change at second 9 read at second 10 is returned but not kept;
    // at second 11 it is kept.
    if (lastChange > nowNs - _settleNs) return body;
    const std::lock_guard lock(_lock);
    // Another thread may have kept this path during the read; emplace would not replace that
    // entry, and the new list node would have no owner.
    if (const auto old = _files.find(path); old != _files.end()) DropLocked(old);
    _byUse.emplace_front(path);
    _files.emplace(std::string(path), Kept{identity, body, _byUse.begin()});
    return body;
}
