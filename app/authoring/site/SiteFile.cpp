/*
 * Writes a whole string to one file and reports failures as exceptions that carry the errno value
 * and the path.
 */
#include "app/authoring/site/SiteFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Exceptions.h"

namespace Authoring::Site {

void WriteSiteFile(const std::filesystem::path& file, std::string_view contents) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Engine::ThrowForErrno(errno, file.string());
    std::size_t written = 0;
    // One write may take only part of the text: with 10 bytes and 4 taken, the next call starts at
    // offset 4 with 6 left.
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO is reported for it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            Engine::ThrowForErrno(error, file.string());
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) Engine::ThrowForErrno(errno, file.string());
}

}  // namespace Authoring::Site
