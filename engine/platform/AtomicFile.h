#pragma once
// A file that appears under its name whole or not at all. The data goes to a temporary
// file beside the target; Commit() puts it on the device (fsync), closes it, renames
// it over the target and flushes the folder, so a crash or a power cut leaves the old
// file or the new one, never a mix. An AtomicFile destroyed without a commit removes
// its temporary: a failed or abandoned write leaves the folder as it was.
//
//   Engine::AtomicFile file(folder / "settings.json");
//   file.Write(text);
//   file.Commit();
//
// or, for a whole text at once, WriteFileAtomically(folder / "settings.json", text).
//
// The temporary is ".<name>.<pid>-<counter>-<random>.tmp": no two writers share one,
// and RemoveStaleTemporaries tells the temporaries of writers that died (their process
// is gone) from a write in progress. A writer whose temporary must outlive the run
// (a fetch's "NAME.part", continued by a later fetch) names it itself, opens it with
// TryOpen and calls KeepTemporary() when it stops without a commit.
//
// Every file operation goes through the DiskAccess seam, so tests can make the create,
// a write, the flush or the rename fail. Two faces: the throwing one (the constructor,
// Write, Commit, CommitWithoutReplacing) raises the I/O family with the file's path
// and the errno's text; the errno one (TryOpen, TryCommit) returns the errno for
// callers that report it as a number, with FailedFile() naming the file.
//
// One thread at a time; fd() may be handed to threads of the writer's own (pwrite).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/DiskAccess.h"

namespace Engine {

class AtomicFile {
public:
    enum class Start {
        Empty,   // create the temporary, or cut one that is there
        Resume,  // keep what a temporary of that name already holds (the offset is at 0)
    };

    // Creates a temporary of a unique name beside `target`; throws the I/O family
    // ("cannot create <temporary>: <reason>").
    explicit AtomicFile(const std::filesystem::path& target, DiskAccess& disk = *DiskAccess::System());
    // A temporary of the caller's name; nothing is created before TryOpen.
    AtomicFile(std::filesystem::path target, std::filesystem::path temporary, DiskAccess& disk);
    // Without a commit: closes and removes the temporary, unless KeepTemporary() was called.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Opens the temporary; 0, or the errno.
    int TryOpen(Start start);

    // Writes all of it; throws the I/O family ("cannot write <temporary>: <reason>").
    void Write(const void* data, std::size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Write's errno face: 0, or the errno (EIO for a write that stored nothing).
    int TryWrite(const void* data, std::size_t size);

    // Flush, close, rename over the target, flush of the folder. A folder that cannot
    // be flushed is logged as a warning: the new file is in place, only a power cut may
    // bring the old name back. A failure removes the temporary (unless kept) and throws
    // the I/O family ("cannot flush <temporary>: ...", "cannot replace <target>: ...").
    void Commit();
    // The same, but an existing target is never replaced: IOException "<target>: a file
    // of that name already exists".
    void CommitWithoutReplacing();
    // Commit's errno face: 0, or the errno of the step that failed (FailedFile() names
    // its file: the temporary for the flush and close, the target for the rename).
    int TryCommit();

    // Leaves the temporary in place when this object ends without a commit.
    void KeepTemporary() { _keep = true; }
    // Commit no longer puts the data on the device before the rename, nor flushes the
    // folder after it: readers still find the old file or the new one whole, but a
    // power cut soon after may leave a short or empty file under the name. Only for an
    // output that can be made again from sources that stay (an archive of files), as
    // every archiver writes its archives.
    void SkipDeviceFlush() { _flush = false; }

    int fd() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    bool IsCommitted() const { return _committed; }
    const std::filesystem::path& target() const { return _target; }
    const std::filesystem::path& temporary() const { return _temporary; }
    const std::filesystem::path& FailedFile() const { return _failedFile; }

    // The unique temporary name for `target`.
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);
    // Removes the temporaries of `target` whose writer process has ended. Those of a
    // live process (this one, or another writing the same file) and names that do not
    // tell their writer are left alone; a removal that fails is logged.
    static void RemoveStaleTemporaries(const std::filesystem::path& target, DiskAccess& disk = *DiskAccess::System());

private:
    enum class Replace { Yes, No };
    int TryCommit(Replace replace);
    void Commit(Replace replace);
    // Closes the descriptor; 0, or the errno.
    int CloseNow();
    void RemoveTemporary();

    std::filesystem::path _target;
    std::filesystem::path _temporary;
    DiskAccess& _disk;
    std::filesystem::path _failedFile;
    const char* _failedStep = "";
    int _fd = -1;
    bool _created = false;
    bool _committed = false;
    bool _keep = false;
    bool _flush = true;
};

// "<pid>-<counter>-<random>": a part of a file name that no other name made by this
// or another process has, with the writer's process id first.
std::string UniqueFileSuffix();

// Writes a whole file through an AtomicFile: temporary beside it, flush, rename over
// the target, flush of the folder. Throws the I/O family and leaves no temporary behind.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         DiskAccess& disk = *DiskAccess::System());

}  // namespace Engine
