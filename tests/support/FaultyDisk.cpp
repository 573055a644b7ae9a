/*
 * Puts scripted errors in front of the real disk calls: an override fails with the errno held in
 * its field, or passes the call on to DiskAccess. Write and CopyRange both ask Allowance how much
 * may go through, then add what went through to one shared count, so the limits apply to the sum
 * over all descriptors, not to each file. The mutex guards the journal and the release flag; the
 * fault fields are read without it.
 */
#include "support/FaultyDisk.h"

#include <cerrno>

namespace Testing {

void FaultyDisk::Release() {
    std::lock_guard lock(_mutex);
    _released = true;
    _releasedChanged.notify_all();
}

int FaultyDisk::OpenForWriting(const std::filesystem::path& file) {
    if (openError != 0) {
        errno = openError;
        return -1;
    }
    return DiskAccess::OpenForWriting(file);
}

int FaultyDisk::OpenForResuming(const std::filesystem::path& file) {
    if (openError != 0) {
        errno = openError;
        return -1;
    }
    return DiskAccess::OpenForResuming(file);
}

// Faults land on an exact byte by way of short writes. With writeLimit 1000 and 900 bytes written,
// a request for 400 is allowed 100, and the next request fails with writeError.
long long FaultyDisk::Allowance(std::size_t size) {
    const std::uint64_t written = _written.load();
    if (holdAfter && written >= *holdAfter) {
        std::unique_lock lock(_mutex);
        // The flag is never reset, so a Release() that came before this wait is not lost and later
        // writes pass straight through.
        _releasedChanged.wait(lock, [this] { return _released; });
    }
    std::uint64_t allowed = size;
    // Stops this write exactly at the hold point, so that the next one is the one that waits.
    if (holdAfter && written < *holdAfter) allowed = std::min<std::uint64_t>(allowed, *holdAfter - written);
    if (writeError != 0) {
        if (written >= writeLimit) {
            errno = writeError;
            return -1;
        }
        allowed = std::min<std::uint64_t>(allowed, writeLimit - written);
    }
    return static_cast<long long>(allowed);
}

long long FaultyDisk::Write(int fd, const void* data, std::size_t size) {
    const long long allowed = Allowance(size);
    if (allowed < 0) return -1;
    const long long written = DiskAccess::Write(fd, data, static_cast<std::size_t>(allowed));
    if (written > 0) _written += static_cast<std::uint64_t>(written);
    return written;
}

int FaultyDisk::Clone(int, int) {
    // Always the step-by-step copy, so that the faults above apply.
    errno = EOPNOTSUPP;
    return -1;
}

long long FaultyDisk::CopyRange(int from, int to, std::size_t size) {
    const long long allowed = Allowance(size);
    if (allowed < 0) return -1;
    const long long copied = DiskAccess::CopyRange(from, to, static_cast<std::size_t>(allowed));
    if (copied > 0) _written += static_cast<std::uint64_t>(copied);
    return copied;
}

std::vector<std::string> FaultyDisk::Journal() {
    std::lock_guard lock(_mutex);
    return _journal;
}

int FaultyDisk::Sync(int fd) {
    {
        // Journalled before the error check, so a flush that is made to fail still shows in the
        // order.
        std::lock_guard lock(_mutex);
        _journal.emplace_back("sync");
    }
    if (syncError != 0) {
        errno = syncError;
        return -1;
    }
    return DiskAccess::Sync(fd);
}

int FaultyDisk::SyncFolder(const std::filesystem::path& folder) {
    {
        std::lock_guard lock(_mutex);
        _journal.emplace_back("sync folder");
    }
    if (folderSyncError != 0) {
        errno = folderSyncError;
        return -1;
    }
    return DiskAccess::SyncFolder(folder);
}

int FaultyDisk::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    {
        std::lock_guard lock(_mutex);
        _journal.emplace_back("rename");
    }
    if (renameError != 0) {
        errno = renameError;
        return -1;
    }
    return DiskAccess::Rename(from, to);
}

int FaultyDisk::RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    {
        std::lock_guard lock(_mutex);
        _journal.emplace_back("rename");
    }
    if (renameError != 0) {
        errno = renameError;
        return -1;
    }
    return DiskAccess::RenameWithoutReplacing(from, to);
}

std::optional<std::uint64_t> FaultyDisk::AvailableBytes(const std::filesystem::path& folder) {
    if (availableBytes) return availableBytes;
    return DiskAccess::AvailableBytes(folder);
}

}  // namespace Testing
