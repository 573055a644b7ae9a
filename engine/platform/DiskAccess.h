#pragma once
// The file operations a transfer or an atomic file write makes, behind one seam: opening
// the temporary file, writing and copying into it, flushing it to the device,
// renaming it over the final name (and flushing the folder), and asking how much room
// the folder has; reading a whole file for the settings store. WebRequest and
// FileSettingsStore use DiskAccess::System() unless they are given another one; tests
// derive from DiskAccess to make a write fail with ENOSPC or EFBIG, or an open fail
// with EACCES, because tests run as root and permission bits alone never refuse them
// anything.
//
//   class FullDisk : public Engine::DiskAccess {
//       long long Write(int fd, const void* data, std::size_t size) override {
//           errno = ENOSPC;
//           return -1;
//       }
//   };
//   options.disk = std::make_shared<FullDisk>();
//
// Every operation behaves like the system call it stands for: on failure it returns
// -1 (or nullopt) and leaves the reason in errno. Calls come from worker threads, so
// an implementation must be thread-safe.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace Engine {

class DiskAccess {
public:
    virtual ~DiskAccess() = default;

    // Creates or truncates `file` for writing, never through a symbolic link; a file
    // descriptor, or -1.
    virtual int OpenForWriting(const std::filesystem::path& file);
    // Opens `file` for writing without truncating it (creating it when missing), never
    // through a symbolic link; the offset is at the start. A file descriptor, or -1.
    virtual int OpenForResuming(const std::filesystem::path& file);
    // Cuts the file to `size` bytes and puts its offset there; 0, or -1.
    virtual int TruncateAt(int fd, std::uint64_t size);
    // Writes up to `size` bytes; the count written, or -1.
    virtual long long Write(int fd, const void* data, std::size_t size);
    // Makes `to` share the blocks of `from` (a copy-on-write clone); 0, or -1 when the
    // file system cannot (EOPNOTSUPP, EXDEV, EINVAL) or failed.
    virtual int Clone(int from, int to);
    // Copies up to `size` bytes from the current offset of `from` to that of `to`
    // inside the kernel; the count copied (0 at the end of `from`), or -1.
    virtual long long CopyRange(int from, int to, std::size_t size);
    // Puts the file's data on the storage device (fsync); 0, or -1.
    virtual int Sync(int fd);
    // Asks the device to start writing the range's data now, without waiting for it
    // (sync_file_range): a long write then reaches its Sync with little left to write.
    // Only a hint, never a promise of durability; 0, or -1.
    virtual int StartWriteback(int fd, std::uint64_t offset, std::uint64_t length);
    virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Renames `from` to `to` only when `to` does not exist (EEXIST otherwise). File
    // systems without the no-replace rename get a hard link, which fails on an
    // existing name too, and the old name is dropped. 0, or -1.
    virtual int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
    // Opens `file` for reading; a file descriptor, or -1 (ENOENT when it does not exist).
    virtual int OpenForReading(const std::filesystem::path& file);
    // Reads up to `size` bytes; the count read (0 at the end), or -1.
    virtual long long Read(int fd, void* data, std::size_t size);
    // Puts the folder's entries (a rename into it) on the disk; 0, or -1.
    virtual int SyncFolder(const std::filesystem::path& folder);
    // Removes a file; 0, or -1.
    virtual int Remove(const std::filesystem::path& file);
    // Bytes an unprivileged writer may still use in the folder's file system.
    virtual std::optional<std::uint64_t> AvailableBytes(const std::filesystem::path& folder);

    // The real file system, shared.
    static const std::shared_ptr<DiskAccess>& System();
};

}  // namespace Engine
