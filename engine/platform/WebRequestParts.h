#pragma once
// What the three parts of WebRequest share (the request itself in WebRequest.cpp, the
// web path in WebRequestHttp.cpp, the file and packaged-asset path in
// WebRequestFileSource.cpp): the ".part" file of a transfer and the texts of its
// errors. Not for use outside them.

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/WebRequest.h"

namespace Engine::WebRequestParts {

inline std::string ErrnoText(int error) { return std::strerror(error); }

inline std::string NotEnoughSpaceText(const std::filesystem::path& folder, std::uint64_t needed,
                                      std::uint64_t available) {
    return fmt::format("{}: not enough free space: {} bytes needed, {} available ({})", folder.string(), needed,
                       available, ErrnoText(ENOSPC));
}

// Set by WebRequest::KeepPartialFiles when the program ends by a signal.
inline std::atomic<bool>& KeepingPartialFiles() {
    static std::atomic<bool> keeping{false};
    return keeping;
}

// The ".part" file of a transfer: an AtomicFile under the fixed name
// WebRequest::TemporaryPathFor(target), so that a later transfer finds it to resume.
// It is removed unless the transfer reaches its rename, keeps it for a resume, or the
// program is ending (KeepingPartialFiles) and keeps it for the next run.
class PartFile {
public:
    PartFile(DiskAccess& disk, const std::filesystem::path& target)
        : _file(target, WebRequest::TemporaryPathFor(target), disk) {}
    ~PartFile() {
        if (KeepingPartialFiles().load(std::memory_order_acquire)) _file.KeepTemporary();
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Creates (or cuts) the file; false with errno set.
    bool Open() { return Succeeded(_file.TryOpen(AtomicFile::Start::Empty)); }
    // Opens the partial file an earlier transfer left, without cutting it.
    bool OpenForResuming() { return Succeeded(_file.TryOpen(AtomicFile::Start::Resume)); }
    // Leaves the file in place for a later transfer to continue.
    void KeepForResume() { _file.KeepTemporary(); }
    int fd() const { return _file.fd(); }
    // Writes all of it; false with errno set.
    bool Write(const void* data, std::size_t size) { return Succeeded(_file.TryWrite(data, size)); }
    const std::filesystem::path& path() const { return _file.temporary(); }

    // Puts the data on the device, closes the file, renames it over the target and
    // flushes the folder, so that a power cut can never leave a short or empty add-on
    // under the final name. False with errno set; FailedFile() then names the file
    // (the ".part" file for the flush and the close, the target for the rename).
    bool Commit() { return Succeeded(_file.TryCommit()); }
    const std::filesystem::path& FailedFile() const { return _file.FailedFile(); }

private:
    static bool Succeeded(int error) {
        if (error == 0) return true;
        errno = error;
        return false;
    }

    AtomicFile _file;
};

}  // namespace Engine::WebRequestParts
