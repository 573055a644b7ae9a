#include "app/authoring/FileTools.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/core/Exceptions.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DiskAccess.h"
#include "engine/platform/FileDescriptor.h"

namespace Assets::Scripts::EditorScripts {

namespace {

using Engine::FileDescriptor;

constexpr std::size_t chunkSize = std::size_t{16} * 1024 * 1024;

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

[[noreturn]] void ThrowMoveError(int error, const std::filesystem::path& to) {
    if (error == EEXIST) throw Engine::IOException(to.string() + ": a file of that name already exists");
    Engine::ThrowForErrno(error, to.string());
}

// Opens `from`, which must be a regular file; its status goes to `info`. The caller
// owns the descriptor.
int OpenSource(const std::filesystem::path& from, struct stat& info) {
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) Engine::ThrowForErrno(errno, from.string());
    if (::fstat(in.get(), &info) != 0) Engine::ThrowForErrno(errno, from.string());
    if (!S_ISREG(info.st_mode)) throw Engine::IOException(from.string() + ": not a regular file");
    return in.release();
}

// Copies the whole of `in` into the empty `out`, with the source's times.
void CopyContents(int in, const struct stat& info, int out, const std::filesystem::path& from,
                  const std::filesystem::path& to, std::atomic<std::uint64_t>* bytesCopied) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (::ioctl(out, FICLONE, in) == 0) {
        if (bytesCopied) bytesCopied->fetch_add(size, std::memory_order_relaxed);
    } else {
        // Both calls go on from the files' current offsets: the buffered copy takes
        // the whole file when the kernel could not copy, and otherwise only what the
        // source grew by while it was copied.
        CopyInKernel(in, out, size, to, bytesCopied);
        CopyByBuffer(in, out, from, to, bytesCopied);
    }
    // Entries of the archive carry the time of the original file, not of the copy.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(out, times);
}

}  // namespace

void FileTools::MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    Engine::DiskAccess& disk = *Engine::DiskAccess::System();
    if (disk.RenameWithoutReplacing(from, to) == 0) return;
    if (errno != EXDEV) ThrowMoveError(errno, to);

    // Across file systems: copy beside the target, so the target never exists
    // half-written, then publish it without replacing anything and drop the source.
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) ThrowMoveError(EEXIST, to);
    struct stat info {};
    const FileDescriptor in(OpenSource(from, info));
    Engine::AtomicFile copy(to, disk);
    CopyContents(in.get(), info, copy.fd(), from, to, nullptr);
    copy.CommitWithoutReplacing();
    if (::unlink(from.c_str()) != 0) Engine::ThrowForErrno(errno, from.string());
}

void FileTools::Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::atomic<std::uint64_t>* bytesCopied) {
    struct stat info {};
    const FileDescriptor in(OpenSource(from, info));
    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) Engine::ThrowForErrno(errno, to.string());
    try {
        CopyContents(in.get(), info, out.get(), from, to, bytesCopied);
        if (out.Close() != 0) Engine::ThrowForErrno(errno, to.string());
    } catch (...) {
        ::unlink(to.c_str());
        throw;
    }
}

}  // namespace Assets::Scripts::EditorScripts
