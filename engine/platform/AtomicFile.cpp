/*
 * Replaces a file's contents in one step: bytes go to a temporary in the target's own folder,
 * which a commit flushes, closes and renames over the target. The order is open, write, commit;
 * the Try methods return an errno value, while the others throw. An object destroyed without a
 * commit removes its temporary unless _keep is set. Temporary names carry the writer's process id,
 * which lets a later run find those left by processes that have ended.
 */
#include "engine/platform/AtomicFile.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace Engine {

std::string UniqueFileSuffix() {
    // The process id keeps forked processes apart (they inherit the generator's state),
    // the counter keeps the names of one process apart.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(generator() % 1000000);
}

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::string TemporaryPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

// The process that wrote a temporary, from the "<pid>-<counter>-<random>.tmp" after
// its prefix.
std::optional<pid_t> WriterOf(std::string_view rest) {
    // For "4242-0-731.tmp" this gives 4242. The digits must reach the dash exactly: with target
    // "a", the temporary ".a.12.4242-0-7.tmp" of target "a.12" leaves "12.4242-0-7.tmp", where
    // parsing stops at the dot, so the other target's file is left alone.
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error != std::errc() || end != rest.data() + dash || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

}  // namespace

std::filesystem::path AtomicFile::TemporaryPathFor(const std::filesystem::path& target) {
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    return FolderOf(target) / (TemporaryPrefix(target) + UniqueFileSuffix() + ".tmp");
}

void AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& target, DiskAccess& disk) {
    std::error_code ec;
    const std::string prefix = TemporaryPrefix(target);
    // A folder that cannot be opened sets ec and yields an empty range, so nothing is removed.
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        const auto writer = WriterOf(std::string_view(name).substr(prefix.size()));
        // This process may still be writing its own temporaries, so they are passed over.
        if (!writer || *writer == ::getpid()) continue;
        // Signal 0 sends nothing and only checks that the process exists. A process id that has
        // since been reused counts as alive, so that file stays.
        if (::kill(*writer, 0) == 0 || errno != ESRCH) continue;  // alive (EPERM: alive, not ours)
        if (disk.Remove(entry.path()) != 0) {
            const int error = errno;
            // ENOENT means the file went away in the meantime, which is the wanted result.
            if (error != ENOENT) {
                Log::Warning("cannot remove the stale temporary {}: {}", entry.path().string(), std::strerror(error));
            }
        }
    }
}

AtomicFile::AtomicFile(const std::filesystem::path& target, DiskAccess& disk)
    : AtomicFile(target, TemporaryPathFor(target), disk) {
    // The delegated constructor has finished by now, so a throw here still runs the destructor;
    // _created is false then and nothing gets removed.
    if (const int error = TryOpen(Start::Empty); error != 0)
        ThrowForErrno(error, "cannot create " + _temporary.string());
}

AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path temporary, DiskAccess& disk)
    : _target(std::move(target)), _temporary(std::move(temporary)), _disk(disk) {}

AtomicFile::~AtomicFile() {
    CloseNow();
    if (!_committed && !_keep) RemoveTemporary();
}

int AtomicFile::TryOpen(Start start) {
    // Opening again would otherwise leak the earlier descriptor.
    CloseNow();
    _fd = start == Start::Resume ? _disk.OpenForResuming(_temporary) : _disk.OpenForWriting(_temporary);
    if (_fd < 0) {
        _failedFile = _temporary;
        _failedStep = "cannot create";
        return errno;
    }
    _created = true;
    return 0;
}

int AtomicFile::TryWrite(const void* data, std::size_t size) {
    if (_fd < 0) return EBADF;
    const auto* bytes = static_cast<const char*>(data);
    // A write may accept only part of the data: if 4 of 10 bytes go out, the next round offers the
    // remaining 6.
    while (size > 0) {
        const long long written = _disk.Write(_fd, bytes, size);
        if (written < 0) return errno;
        // Without this, a write that makes no progress would loop forever.
        if (written == 0) return EIO;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

void AtomicFile::Write(const void* data, std::size_t size) {
    if (const int error = TryWrite(data, size); error != 0) ThrowForErrno(error, "cannot write " + _temporary.string());
}

int AtomicFile::CloseNow() {
    // The descriptor is set to -1 before the result is known, so a second call returns 0 and
    // cannot close a number that has been reused.
    if (_fd < 0) return 0;
    // Linux closes the descriptor also when close() is interrupted.
    const int result = ::close(std::exchange(_fd, -1));
    return result == 0 || errno == EINTR ? 0 : errno;
}

void AtomicFile::RemoveTemporary() {
    if (!_created) return;
    _created = false;
    _disk.Remove(_temporary);
}

int AtomicFile::TryCommit() { return TryCommit(Replace::Yes); }

int AtomicFile::TryCommit(Replace replace) {
    // The error arrives by value, so closing and removing the temporary cannot overwrite the errno
    // that gets reported.
    auto fail = [this](int error, const std::filesystem::path& file, const char* step) {
        _failedFile = file;
        _failedStep = step;
        CloseNow();
        if (!_keep) RemoveTemporary();
        return error;
    };
    // Comes before the descriptor check, as a successful commit has closed the descriptor and a
    // repeated call must still return 0.
    if (_committed) return 0;
    if (_fd < 0) return fail(EBADF, _temporary, "cannot write");
    // The data is on the device before the name points at it: a power cut after the
    // rename can never leave a short or empty file under the target's name.
    if (_flush && _disk.Sync(_fd) != 0) return fail(errno, _temporary, "cannot flush");
    // Some file systems report a late write error only here.
    if (const int error = CloseNow(); error != 0) return fail(error, _temporary, "cannot close");
    const int renamed =
        replace == Replace::Yes ? _disk.Rename(_temporary, _target) : _disk.RenameWithoutReplacing(_temporary, _target);
    if (renamed != 0) return fail(errno, _target, "cannot replace");
    _committed = true;
    // The temporary's name is gone after the rename, so there is nothing left to remove.
    _created = false;
    const std::filesystem::path folder = FolderOf(_target);
    // The target already has its new contents here, so a failed folder flush is logged and the
    // commit still counts as done.
    if (_flush && _disk.SyncFolder(folder) != 0) {
        const int error = errno;
        Log::Warning("cannot flush the folder {} after writing {}: {}", folder.string(), _target.string(),
                     std::strerror(error));
    }
    return 0;
}

void AtomicFile::Commit() { Commit(Replace::Yes); }

void AtomicFile::CommitWithoutReplacing() { Commit(Replace::No); }

void AtomicFile::Commit(Replace replace) {
    const int error = TryCommit(replace);
    if (error == 0) return;
    // Checking the failed file as well limits this message to the rename step, the one that
    // records the target.
    if (replace == Replace::No && error == EEXIST && _failedFile == _target) {
        throw IOException(_target.string() + ": a file of that name already exists");
    }
    ThrowForErrno(error, std::string(_failedStep) + " " + _failedFile.string());
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, DiskAccess& disk) {
    AtomicFile atomic(file, disk);
    atomic.Write(contents);
    atomic.Commit();
}

}  // namespace Engine
