/*
 * Turns an errno value into one of the header's exceptions, its message being the caller's text
 * plus the system's wording; unlisted values become a plain IOException.
 */
#include "engine/core/Exceptions.h"

#include <cerrno>
#include <cstring>

namespace Engine {

void ThrowForErrno(int error, const std::string& what) {
    const std::string message = what + ": " + std::strerror(error);
    switch (error) {
        case ENOENT:
            throw FileNotFoundException(message);
        case ENOTDIR:
            throw DirectoryNotFoundException(message);
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            throw DiskFullException(message);
        case EACCES:
        case EPERM:
        case EROFS:
            // This type does not derive from IOException, so a handler for IOException lets it
            // pass.
            throw UnauthorizedAccessException(message);
        default:
            throw IOException(message);
    }
}

}  // namespace Engine
