#include "app/authoring/FileTools.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "engine/core/Exceptions.h"
#include "engine/platform/FileDescriptor.h"

namespace Assets::Scripts::EditorScripts {

namespace {

using Engine::FileDescriptor;

constexpr std::size_t chunkSize = 16 * 1024 * 1024;

// Copies inside the kernel as far as it can. It stops early, without an error, when the
// kernel cannot copy between these two files (the caller's buffered copy takes over);
// raises for a real failure.
void CopyInKernel(int in, int out, std::uint64_t size, const std::filesystem::path& to,
                  std::atomic<std::uint64_t>* bytesCopied) {
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, chunkSize, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) return;
            Engine::ThrowForErrno(errno, to.string());
        }
        if (n == 0) return;  // The source became shorter while it was copied.
        done += static_cast<std::uint64_t>(n);
        if (bytesCopied) bytesCopied->fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
}

void CopyByBuffer(int in, int out, const std::filesystem::path& from, const std::filesystem::path& to,
                  std::atomic<std::uint64_t>* bytesCopied) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(chunkSize);
    while (true) {
        const ssize_t n = ::read(in, buffer.get(), chunkSize);
        if (n < 0) {
            if (errno == EINTR) continue;
            Engine::ThrowForErrno(errno, from.string());
        }
        if (n == 0) return;
        ssize_t written = 0;
        while (written < n) {
            const ssize_t w = ::write(out, buffer.get() + written, static_cast<std::size_t>(n - written));
            if (w < 0) {
                if (errno == EINTR) continue;
                Engine::ThrowForErrno(errno, to.string());
            }
            written += w;
        }
        if (bytesCopied) bytesCopied->fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
}

// The no-replace rename; file systems without the flag get a hard link, which also fails
// on an existing name, and the old name is dropped. Returns -1 with errno set.
int RenameWithoutReplacing(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from, to) != 0) return -1;
    ::unlink(from);
    return 0;
}

[[noreturn]] void ThrowMoveError(int error, const std::filesystem::path& to) {
    if (error == EEXIST) throw Engine::IOException(to.string() + ": a file of that name already exists");
    Engine::ThrowForErrno(error, to.string());
}

}  // namespace

void FileTools::MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (RenameWithoutReplacing(from.c_str(), to.c_str()) == 0) return;
    if (errno != EXDEV) ThrowMoveError(errno, to);

    // Across file systems: copy beside the target under a temporary name, so the
    // target never exists half-written, then publish it and drop the source.
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) ThrowMoveError(EEXIST, to);
    std::filesystem::path temporary = to;
    temporary += ".moving";
    Copy(from, temporary);
    if (RenameWithoutReplacing(temporary.c_str(), to.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowMoveError(error, to);
    }
    if (::unlink(from.c_str()) != 0) Engine::ThrowForErrno(errno, from.string());
}

void FileTools::Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::atomic<std::uint64_t>* bytesCopied) {
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) Engine::ThrowForErrno(errno, from.string());
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) Engine::ThrowForErrno(errno, from.string());
    if (!S_ISREG(info.st_mode)) throw Engine::IOException(from.string() + ": not a regular file");

    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) Engine::ThrowForErrno(errno, to.string());
    try {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (::ioctl(out.get(), FICLONE, in.get()) == 0) {
            if (bytesCopied) bytesCopied->fetch_add(size, std::memory_order_relaxed);
        } else {
            // Both calls go on from the files' current offsets: the buffered copy takes
            // the whole file when the kernel could not copy, and otherwise only what the
            // source grew by while it was copied.
            CopyInKernel(in.get(), out.get(), size, to, bytesCopied);
            CopyByBuffer(in.get(), out.get(), from, to, bytesCopied);
        }
        // Entries of the archive carry the time of the original file, not of the copy.
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(out.get(), times);
        if (out.Close() != 0) Engine::ThrowForErrno(errno, to.string());
    } catch (...) {
        ::unlink(to.c_str());
        throw;
    }
}

}  // namespace Assets::Scripts::EditorScripts
