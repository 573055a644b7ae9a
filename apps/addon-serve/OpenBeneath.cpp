/*
 * Opens the file in one kernel call when openat2 can be used, and otherwise falls back to Walk,
 * which steps through the folders one descriptor at a time. A single process-wide flag remembers
 * that the call does not exist, so later opens skip it. Either way the caller owns the returned
 * descriptor, or gets -1 with errno set.
 */
#include "OpenBeneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int FileFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The kernel said it has no openat2 (or a sandbox forbids it): walk from then on.
std::atomic<bool> noOpenat2{false};

int Walk(int root, const std::filesystem::path& relative) {
    int folder = root;
    // The folder descriptor to close after the next step. It stays -1 while `folder` is the
    // caller's root, which is not closed here.
    int owned = -1;
    auto segment = relative.begin();
    if (segment == relative.end()) {
        errno = ENOENT;
        return -1;
    }
    for (auto next = std::next(segment); next != relative.end(); segment = next, ++next) {
        // O_NOFOLLOW with O_DIRECTORY refuses a symbolic link in the folder's place.
        const int inner = ::openat(folder, segment->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved because close may overwrite errno.
        const int error = errno;
        if (owned >= 0) ::close(owned);
        if (inner < 0) {
            errno = error;
            return -1;
        }
        folder = owned = inner;
    }
    const int fd = ::openat(folder, segment->c_str(), FileFlags | O_NOFOLLOW);
    const int error = errno;
    if (owned >= 0) ::close(owned);
    errno = error;
    return fd;
}

}  // namespace

int OpenBeneath(int root, const std::filesystem::path& relative, bool useOpenat2) {
    if (useOpenat2 && !noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = FileFlags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
        if (fd >= 0) return static_cast<int>(fd);
        // ENOSYS is remembered for later calls, while EPERM sends just this call to the walk.
        if (errno == ENOSYS) {
            noOpenat2.store(true, std::memory_order_relaxed);
        } else if (errno != EPERM) {
            return -1;
        }
    }
    return Walk(root, relative);
}
