#pragma once
// A disk seam for transfer and file-write tests (tests run as root, so permission bits
// refuse nothing): it can refuse to create the file, fail writes with an errno once a
// number of bytes is written, fail a flush or a rename, report little free space, and
// hold a write until the test releases it. Everything else goes to the real file
// system. Set the fields before the transfer starts.
//
//   auto disk = std::make_shared<Testing::FaultyDisk>();
//   disk->writeError = ENOSPC;
//   disk->writeLimit = 1000;          // the 1001st byte fails
//   options.disk = disk;

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DiskAccess.h"

namespace Testing {

class FaultyDisk final : public Engine::DiskAccess {
public:
    int openError = 0;
    int renameError = 0;
    int syncError = 0;
    int folderSyncError = 0;
    int writeError = 0;
    std::uint64_t writeLimit = 0;
    std::optional<std::uint64_t> availableBytes;
    // Writes that would go past this many bytes wait for Release().
    std::optional<std::uint64_t> holdAfter;

    std::uint64_t Written() const { return _written.load(); }
    // The flushes and renames in the order they came: "sync", "rename", "sync folder".
    std::vector<std::string> Journal();
    void Release();

    int OpenForWriting(const std::filesystem::path& file) override;
    int OpenForResuming(const std::filesystem::path& file) override;
    long long Write(int fd, const void* data, std::size_t size) override;
    int Clone(int from, int to) override;
    long long CopyRange(int from, int to, std::size_t size) override;
    int Sync(int fd) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int SyncFolder(const std::filesystem::path& folder) override;
    std::optional<std::uint64_t> AvailableBytes(const std::filesystem::path& folder) override;

private:
    // How much of `size` may be written now; -1 with errno set when none may.
    long long Allowance(std::size_t size);

    std::atomic<std::uint64_t> _written{0};
    std::mutex _mutex;
    std::condition_variable _releasedChanged;
    bool _released = false;
    std::vector<std::string> _journal;
};

}  // namespace Testing
