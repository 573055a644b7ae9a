/*
 * Thin wrappers over the Linux file calls that keep the system's convention: a negative result,
 * with the reason in errno. Reads, writes, range copies and flushes start again when a signal
 * interrupts them. Read, Write and CopyRange may handle fewer bytes than asked, so the caller has
 * to loop over the rest.
 */
#include "engine/platform/DiskAccess.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace Engine {

int DiskAccess::OpenForWriting(const std::filesystem::path& file) {
    int fd = -1;
    do {
        // Never through a symbolic link planted at the temporary name.
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Without O_TRUNC the bytes already there stay, but the offset starts at 0: a caller that
// continues the file must move it first, as TruncateAt does.
int DiskAccess::OpenForResuming(const std::filesystem::path& file) {
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int DiskAccess::TruncateAt(int fd, std::uint64_t size) {
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return -1;
    // ftruncate leaves the offset alone. After cutting 100 bytes to 40 with the offset still at
    // 100, the next write would leave a gap of 60 zero bytes.
    return ::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0 ? -1 : 0;
}

long long DiskAccess::Write(int fd, const void* data, std::size_t size) {
    ssize_t written = 0;
    do {
        written = ::write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    return written;
}

// Shares the source's blocks instead of copying them; fails where the file system cannot, or when
// the files are on different ones.
int DiskAccess::Clone(int from, int to) { return ::ioctl(to, FICLONE, from); }

long long DiskAccess::CopyRange(int from, int to, std::size_t size) {
    ssize_t copied = 0;
    do {
        // Null offsets make both descriptors' own positions count and advance, so repeated calls
        // continue; 0 means the source has ended.
        copied = ::copy_file_range(from, nullptr, to, nullptr, size, 0);
    } while (copied < 0 && errno == EINTR);
    return copied;
}

int DiskAccess::Sync(int fd) {
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Only starts the writing: it neither waits for the data nor flushes metadata, so it cannot stand
// in for Sync. A length of 0 reaches to the file's end.
int DiskAccess::StartWriteback(int fd, std::uint64_t offset, std::uint64_t length) {
    int result = 0;
    do {
        result =
            ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
    } while (result < 0 && errno == EINTR);
    return result;
}

int DiskAccess::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str());
}

int DiskAccess::RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two mean the kernel or file system lacks the flag; other errors, such as EEXIST, are
    // final.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // link also refuses an existing target, so nothing is replaced here either.
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

int DiskAccess::OpenForReading(const std::filesystem::path& file) {
    int fd = -1;
    do {
        // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

long long DiskAccess::Read(int fd, void* data, std::size_t size) {
    ssize_t read = 0;
    do {
        read = ::read(fd, data, size);
    } while (read < 0 && errno == EINTR);
    return read;
}

int DiskAccess::SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    // close may overwrite the errno of a failed fsync.
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

int DiskAccess::Remove(const std::filesystem::path& file) { return ::unlink(file.c_str()); }

std::optional<std::uint64_t> DiskAccess::AvailableBytes(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // Blocks open to unprivileged users, counted in fragments: 1000 of 4096 bytes give 4,096,000.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

const std::shared_ptr<DiskAccess>& DiskAccess::System() {
    static const std::shared_ptr<DiskAccess> system = std::make_shared<DiskAccess>();
    return system;
}

}  // namespace Engine
