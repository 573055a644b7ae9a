#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/platform/FileDescriptor.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebRequestParts.h"

// The local path of WebRequest: a file:// URL or a file path (a packaged asset) copied
// into the ".part" file, by a clone where the file system has them, else inside the
// kernel, else through memory when a digest needs the bytes.

namespace Engine {

using WebRequestParts::ErrnoText;
using WebRequestParts::NotEnoughSpaceText;
using WebRequestParts::PartFile;

WebRequest::Completion WebRequest::RunFile() {
    DiskAccess& disk = *_options.disk;
    FileDescriptor source(::open(_localSource.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) {
        const int error = errno;
        // A missing source is the server's 404 of a local file: the request names
        // something that is not there. The target side is fine, so no file error.
        if (error == ENOENT || error == ENOTDIR) {
            return Completion{WebRequestResult::ProtocolError, _localSource.string() + ": file not found"};
        }
        return Completion{WebRequestResult::ProtocolError, _localSource.string() + ": " + ErrnoText(error)};
    }
    struct stat info {};
    if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Completion{WebRequestResult::ProtocolError, _localSource.string() + ": not a regular file"};
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    _shared->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);

    const std::filesystem::path folder =
        _target.parent_path().empty() ? std::filesystem::path(".") : _target.parent_path();
    if (const auto available = disk.AvailableBytes(folder); available && *available < size) {
        return Completion{WebRequestResult::DataProcessingError, NotEnoughSpaceText(folder, size, *available), ENOSPC};
    }

    const std::filesystem::path partPath = TemporaryPathFor(_target);
    PartFile part(disk, _target);
    if (!part.Open()) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error), error};
    }
    auto aborted = [this] { return _work.StopRequested(); };
    auto fail = [](int error, const std::string& what) {
        return Completion{WebRequestResult::DataProcessingError, what + ": " + ErrnoText(error), error};
    };

    if (aborted()) {
        return Completion{WebRequestResult::ConnectionError, "Request aborted"};
    }
    // A digest needs the bytes: they go through memory instead of a clone or a copy in
    // the kernel.
    std::optional<Engine::Sha256> digest;
    if (_options.computeSha256 || !_options.expectedSha256.empty()) digest.emplace();
    if (!digest && size > 0 && disk.Clone(source.get(), part.fd()) == 0) {
        _shared->received.store(size, std::memory_order_relaxed);
    } else {
        // Copy in steps, so that progress moves and an abort is heard between them.
        const std::size_t step = std::max<std::size_t>(_options.bufferSize * 8, std::size_t{8} * 1024 * 1024);
        bool inKernel = !digest;
        std::vector<char> buffer;
        for (;;) {
            if (aborted()) {
                return Completion{WebRequestResult::ConnectionError, "Request aborted"};
            }
            long long moved = 0;
            if (inKernel) {
                moved = disk.CopyRange(source.get(), part.fd(), step);
                if (moved < 0) {
                    const int error = errno;
                    if (error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL) {
                        inKernel = false;  // this pair of file systems cannot: copy through memory
                        continue;
                    }
                    return fail(error, "copying to " + partPath.string());
                }
            } else {
                if (buffer.empty()) buffer.resize(_options.bufferSize);
                ssize_t got = 0;
                do {
                    got = ::read(source.get(), buffer.data(), buffer.size());
                } while (got < 0 && errno == EINTR);
                if (got < 0) {
                    return Completion{WebRequestResult::DataProcessingError,
                                      _localSource.string() + ": " + ErrnoText(errno)};
                }
                if (got > 0 && !part.Write(buffer.data(), static_cast<std::size_t>(got))) {
                    return fail(errno, "writing " + partPath.string());
                }
                if (digest && got > 0) digest->Update(buffer.data(), static_cast<std::size_t>(got));
                moved = got;
            }
            if (moved == 0) break;
            _shared->received.fetch_add(static_cast<std::uint64_t>(moved), std::memory_order_relaxed);
        }
    }
    if (auto damaged = CheckDigest(digest ? &*digest : nullptr, "copied")) return *damaged;
    if (!part.Commit()) {
        const int error = errno;
        return part.FailedFile() == _target ? fail(error, _target.string())
                                            : fail(error, "writing " + partPath.string());
    }
    _shared->expected.store(static_cast<std::int64_t>(DownloadedBytes()), std::memory_order_relaxed);
    return Completion{WebRequestResult::Success, {}};
}

}  // namespace Engine
