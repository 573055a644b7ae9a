#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

}  // namespace

std::string ReasonOfReadError(const std::exception& error, const std::filesystem::path& file) {
    const std::string message = error.what();
    const std::string prefix = file.string() + ": ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

std::string DescribeSize(std::uintmax_t bytes) {
    if (bytes >= FileCaps::MiB && bytes % FileCaps::MiB == 0) return std::to_string(bytes / FileCaps::MiB) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

IOException TooLarge(const std::filesystem::path& file, std::uintmax_t cap) {
    return IOException(file.string() + ": larger than the " + DescribeSize(cap) + " such a file may have");
}

std::uintmax_t CheckRegularFile(int fd, const std::filesystem::path& file, std::uintmax_t cap) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowForErrno(errno, file.string());
    if (!S_ISREG(info.st_mode)) throw IOException(file.string() + ": " + KindOf(info.st_mode) + ", not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > cap) throw TooLarge(file, cap);
    return static_cast<std::uintmax_t>(info.st_size);
}

std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t cap) {
    // Opened without waiting: open() of a FIFO would otherwise block until a writer came.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) ThrowForErrno(errno, file.string());
    const Descriptor closer{fd};
    const std::uintmax_t size = CheckRegularFile(fd, file, cap);
    const auto tooLarge = [&] { return TooLarge(file, cap); };

    // Room past the size, so that the read that meets the end needs no larger buffer
    // (growing would copy the whole file), and so that a parser that reads a little past
    // the end of its text (simdjson reads up to 64 bytes ahead) can take it as it is.
    std::string content(static_cast<std::size_t>(size) + kReadAhead, '\0');
    std::size_t filled = 0;
    while (true) {
        // The file may grow while it is read; one byte past the cap is enough to know.
        if (filled == content.size()) {
            if (content.size() > cap) throw tooLarge();
            content.resize(std::min<std::uintmax_t>(content.size() + 64 * 1024, cap + 1));
        }
        const ssize_t n = ::read(fd, content.data() + filled, content.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowForErrno(errno, file.string());
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > cap) throw tooLarge();
    content.resize(filled);
    return content;
}

}  // namespace Engine
