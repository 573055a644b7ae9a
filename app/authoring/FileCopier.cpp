#include "app/authoring/FileCopier.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/core/Exceptions.h"

namespace Assets::Scripts::EditorScripts {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int Get() const { return _fd; }
    // Closes now, so a failing close (a late write error on some file systems) is seen.
    int Close() {
        const int result = ::close(_fd);
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

constexpr std::size_t chunkSize = 16 * 1024 * 1024;

// Returns false when the kernel cannot copy between these two files, so the caller falls
// back to reading and writing; raises for a real failure.
bool CopyInKernel(int in, int out, std::uint64_t size, const std::filesystem::path& to,
                  std::atomic<std::uint64_t>* bytesCopied) {
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, chunkSize, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
                return false;
            Engine::ThrowForErrno(errno, to.string());
        }
        if (n == 0) break;  // The source became shorter while it was copied.
        done += static_cast<std::uint64_t>(n);
        if (bytesCopied) bytesCopied->fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
    return true;
}

void CopyByBuffer(int in, int out, const std::filesystem::path& from, const std::filesystem::path& to,
                  std::atomic<std::uint64_t>* bytesCopied) {
    const auto buffer = std::make_unique<char[]>(chunkSize);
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

}  // namespace

void FileCopier::Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::atomic<std::uint64_t>* bytesCopied) {
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) Engine::ThrowForErrno(errno, from.string());
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0) Engine::ThrowForErrno(errno, from.string());
    if (!S_ISREG(info.st_mode)) throw Engine::IOException(from.string() + ": not a regular file");

    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.Get() < 0) Engine::ThrowForErrno(errno, to.string());
    try {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (::ioctl(out.Get(), FICLONE, in.Get()) == 0) {
            if (bytesCopied) bytesCopied->fetch_add(size, std::memory_order_relaxed);
        } else {
            // Both calls go on from the files' current offsets: the buffered copy takes
            // the whole file when the kernel could not copy, and otherwise only what the
            // source grew by while it was copied.
            CopyInKernel(in.Get(), out.Get(), size, to, bytesCopied);
            CopyByBuffer(in.Get(), out.Get(), from, to, bytesCopied);
        }
        // Entries of the archive carry the time of the original file, not of the copy.
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(out.Get(), times);
        if (out.Close() != 0) Engine::ThrowForErrno(errno, to.string());
    } catch (...) {
        ::unlink(to.c_str());
        throw;
    }
}

}  // namespace Assets::Scripts::EditorScripts
