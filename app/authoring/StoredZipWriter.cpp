/*
 * Connects libzip to files through two callback objects: one OutputArchive takes the finished
 * bytes and one InputFile for each entry supplies its data. Write first registers them all, then
 * calls zip_close, which pulls blocks out of the inputs and pushes headers and data into the
 * output, so the waiting, reading, progress calls and final rename run inside that call. The
 * callbacks share one FailureSlot, and the inputs also share a running byte count. An exception
 * raised in a callback is parked in the slot, shown to libzip as an error code and thrown again by
 * Write.
 */
#include "app/authoring/StoredZipWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <vector>

#include "app/authoring/FileTools.h"
#include "engine/core/Exceptions.h"

namespace Assets::Scripts::EditorScripts {

namespace {

// libzip calls back through C frames, which exceptions must not cross. A callback keeps
// the first exception here and reports a plain libzip error; Write rethrows it after
// zip_close has given up, so the caller sees the real cause (a full disk, a missing file).
struct FailureSlot {
    std::exception_ptr error;
    void Capture() {
        // libzip may issue more commands after a failure, such as a rollback, and an error from
        // those must not hide the first one. Call this from a catch block, since elsewhere there
        // is no current exception to keep.
        if (!error) error = std::current_exception();
    }
};

// pwrite may take fewer bytes than asked, so the loop moves all three values on together: if 3 MiB
// of 8 are taken at offset 0, the next call writes 5 MiB at offset 3 MiB.
void WriteAll(int fd, const char* data, std::size_t size, std::uint64_t offset, const std::string& what) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            Engine::ThrowForErrno(errno, what);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

// The archive as libzip's output: a temporary file beside the final name, written
// through a large buffer (libzip hands over a few kilobytes at a time), published by a
// no-replace rename on commit and removed on rollback or when it is destroyed unpublished.
class OutputArchive {
public:
    OutputArchive(std::filesystem::path final, FailureSlot& failure) : _final(std::move(final)), _failure(failure) {
        zip_error_init(&_error);
    }
    // libzip holds this object's address as callback state, and a copy would close the same
    // descriptor and unlink the same file.
    OutputArchive(const OutputArchive&) = delete;
    OutputArchive& operator=(const OutputArchive&) = delete;
    ~OutputArchive() {
        // Does nothing after a successful Commit, which leaves no descriptor and no temporary
        // name.
        Discard();
        zip_error_fini(&_error);
    }

    // A result of -1 tells libzip that the command failed; it then fetches the details with
    // ZIP_SOURCE_ERROR, which is why `_error` is set before returning.
    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* self = static_cast<OutputArchive*>(state);
        try {
            return self->Handle(data, length, command);
        } catch (...) {
            self->_failure.Capture();
            zip_error_set(&self->_error, ZIP_ER_WRITE, 0);
            return -1;
        }
    }

private:
    static constexpr std::size_t bufferSize = 8 * 1024 * 1024;

    // The meaning of `data` and `length` depends on the command: bytes to write, seek arguments or
    // room for an error.
    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
            case ZIP_SOURCE_STAT:
            case ZIP_SOURCE_OPEN:
                // There is no earlier archive to read; libzip takes a read error with
                // ENOENT as "start a new archive".
                zip_error_set(&_error, ZIP_ER_READ, ENOENT);
                return -1;
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&_error, data, length);
            case ZIP_SOURCE_FREE:
            case ZIP_SOURCE_CLOSE:
            // Nothing to release here, because Write owns this object and its destructor does the
            // cleanup.
            case ZIP_SOURCE_REMOVE: return 0;
            case ZIP_SOURCE_BEGIN_WRITE: Begin(); return 0;
            case ZIP_SOURCE_WRITE:
                Append(static_cast<const char*>(data), static_cast<std::size_t>(length));
                return static_cast<zip_int64_t>(length);
            // A seek only moves `_position`; the buffer is dealt with by the next Append. SEEK_SET
            // keeps base 0, while SEEK_CUR at position 5000 with offset -200 gives 4800.
            case ZIP_SOURCE_SEEK_WRITE: {
                auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &_error);
                if (args == nullptr) return -1;
                std::int64_t base = 0;
                if (args->whence == SEEK_CUR) base = static_cast<std::int64_t>(_position);
                if (args->whence == SEEK_END) base = static_cast<std::int64_t>(_end);
                const std::int64_t target = base + args->offset;
                if (target < 0) {
                    zip_error_set(&_error, ZIP_ER_INVAL, 0);
                    return -1;
                }
                _position = static_cast<std::uint64_t>(target);
                return 0;
            }
            case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(_position);
            case ZIP_SOURCE_COMMIT_WRITE: Commit(); return 0;
            case ZIP_SOURCE_ROLLBACK_WRITE: Discard(); return 0;
            default: zip_error_set(&_error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    // Creates a file such as "x.mcaddon.a1b2c3.part" next to the final name, so publishing it is a
    // rename within one folder. O_EXCL makes open fail on a taken name instead of writing into
    // someone else's file.
    void Begin() {
        std::random_device random;
        std::uniform_int_distribution<int> pick(0, 35);
        static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = _final.string() + ".";
            for (int i = 0; i < 6; ++i) name += alphabet[pick(random)];
            name += ".part";
            _fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (_fd >= 0) {
                _temporary = std::move(name);
                _buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
                _bufferLength = _bufferOffset = _position = _end = 0;
                return;
            }
            // Only a taken name is worth another try; a missing folder or denied access would fail
            // the same way each time.
            if (errno != EEXIST) Engine::ThrowForErrno(errno, _final.string());
        }
        throw Engine::IOException(_final.string() + ": no free temporary name beside the archive");
    }

    // The buffer holds one unbroken range of the file, so a write that does not continue it
    // flushes first. With bytes 0 to 4999 buffered and a seek back to 14, those 5000 bytes go out
    // at offset 0 and a new range starts at 14.
    void Append(const char* data, std::size_t size) {
        if (_bufferLength > 0 && _position != _bufferOffset + _bufferLength) Flush();
        if (_bufferLength == 0) _bufferOffset = _position;
        while (size > 0) {
            const std::size_t take = std::min(size, bufferSize - _bufferLength);
            std::memcpy(_buffer.get() + _bufferLength, data, take);
            _bufferLength += take;
            data += take;
            size -= take;
            _position += take;
            // Flushing as soon as the buffer is full keeps room for the next round, so `take` is
            // never zero and the loop ends.
            if (_bufferLength == bufferSize) Flush();
        }
        // Rewriting an earlier part must not pull the end back. SEEK_END relies on this value, as
        // the size on disk leaves out bytes still buffered.
        _end = std::max(_end, _position);
    }

    void Flush() {
        if (_bufferLength == 0) return;
        WriteAll(_fd, _buffer.get(), _bufferLength, _bufferOffset, _final.string());
        // Keeps a long Append contiguous: after a full 8 MiB buffer at offset 0, the next range
        // starts at 8388608.
        _bufferOffset += _bufferLength;
        _bufferLength = 0;
    }

    void Commit() {
        Flush();
        const int fd = _fd;
        // Cleared before close, so that Discard cannot close the same number again if close
        // reports an error.
        _fd = -1;
        // Some file systems report a failed write only at close, so the archive is not published
        // until close has succeeded.
        if (::close(fd) != 0) Engine::ThrowForErrno(errno, _final.string());
        FileTools::MoveWithoutReplacing(_temporary, _final);
        // Cleared only after the move: if the move raises, Discard still knows which file to
        // remove.
        _temporary.clear();
    }

    // May be called repeatedly, on rollback and again from the destructor, because each step
    // leaves its member in the "nothing to do" state.
    void Discard() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
        if (!_temporary.empty()) ::unlink(_temporary.c_str());
        _temporary.clear();
        _buffer.reset();
    }

    std::filesystem::path _final;
    FailureSlot& _failure;
    zip_error_t _error;
    std::string _temporary;
    int _fd = -1;
    std::unique_ptr<char[]> _buffer;
    std::size_t _bufferLength = 0;
    // File offset of the first buffered byte.
    std::uint64_t _bufferOffset = 0;
    // Where libzip's next write goes, counting bytes that are not on disk yet.
    std::uint64_t _position = 0;
    std::uint64_t _end = 0;
};

// One entry's data as libzip's input: read in large blocks (libzip asks for a few
// kilobytes at a time) after the entry's file is ready.
class InputFile {
public:
    // Stores references only, so the entry, the shared count and the progress function must
    // outlive libzip's use of this object.
    InputFile(const StoredZipWriter::Entry& entry, FailureSlot& failure, std::uint64_t& bytesWritten,
              const StoredZipWriter::Progress& onProgress)
        : _entry(entry), _failure(failure), _bytesWritten(bytesWritten), _onProgress(onProgress) {
        zip_error_init(&_error);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        Close();
        zip_error_fini(&_error);
    }

    // Also catches what the entry's hook and the progress function raise, since both run below
    // this call.
    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* self = static_cast<InputFile*>(state);
        try {
            return self->Handle(data, length, command);
        } catch (...) {
            self->_failure.Capture();
            zip_error_set(&self->_error, ZIP_ER_READ, 0);
            return -1;
        }
    }

private:
    static constexpr std::size_t bufferSize = 4 * 1024 * 1024;
    static constexpr std::uint64_t progressStep = 16 * 1024 * 1024;

    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_READABLE;
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &_error);
                if (stat == nullptr) return -1;
                // The size is read only after the hook returns, because until then the file may be
                // missing or half copied.
                WaitUntilReady();
                struct stat info {};
                if (::stat(_entry.file.c_str(), &info) != 0) Engine::ThrowForErrno(errno, _entry.file.string());
                zip_stat_init(stat);
                // libzip reads just the fields flagged here.
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
                stat->size = static_cast<zip_uint64_t>(info.st_size);
                stat->mtime = info.st_mtime;
                stat->comp_method = ZIP_CM_STORE;
                stat->encryption_method = ZIP_EM_NONE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_OPEN: Open(); return 0;
            case ZIP_SOURCE_READ: return static_cast<zip_int64_t>(Read(static_cast<char*>(data), length));
            case ZIP_SOURCE_CLOSE: Close(); return 0;
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&_error, data, length);
            case ZIP_SOURCE_FREE: return 0;
            default: zip_error_set(&_error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    // STAT and OPEN both come through here, so the hook is not run again once it has succeeded. If
    // it raises, `_ready` stays false.
    void WaitUntilReady() {
        if (_ready) return;
        if (_entry.waitUntilReady) _entry.waitUntilReady();
        _ready = true;
    }

    void Open() {
        WaitUntilReady();
        // A repeated open starts again from the first byte with an empty buffer and does not leak
        // the earlier descriptor.
        Close();
        _fd = ::open(_entry.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (_fd < 0) Engine::ThrowForErrno(errno, _entry.file.string());
        ::posix_fadvise(_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        _buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
        _bufferStart = _bufferLength = 0;
    }

    // Fills the whole request unless the file ends: asked for 10 bytes with 4 left in the buffer,
    // it copies 4, refills and copies 6 more. Zero tells libzip that the data is finished.
    std::size_t Read(char* out, zip_uint64_t wanted) {
        std::size_t given = 0;
        while (given < wanted) {
            if (_bufferStart == _bufferLength) {
                const ssize_t n = ::read(_fd, _buffer.get(), bufferSize);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    Engine::ThrowForErrno(errno, _entry.file.string());
                }
                if (n == 0) break;
                _bufferStart = 0;
                _bufferLength = static_cast<std::size_t>(n);
            }
            const std::size_t take = std::min<std::size_t>(wanted - given, _bufferLength - _bufferStart);
            std::memcpy(out + given, _buffer.get() + _bufferStart, take);
            _bufferStart += take;
            given += take;
        }
        _bytesWritten += given;
        // The count spans all entries but `_lastReported` starts at 0 for each, so once 16 MiB are
        // written in total, the first read of the next file reports at once. A read that yields
        // nothing also reports, which covers small files.
        if (_onProgress && (_bytesWritten - _lastReported >= progressStep || given == 0)) {
            _lastReported = _bytesWritten;
            _onProgress(_bytesWritten);
        }
        return given;
    }

    void Close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
        _buffer.reset();
    }

    const StoredZipWriter::Entry& _entry;
    FailureSlot& _failure;
    std::uint64_t& _bytesWritten;
    const StoredZipWriter::Progress& _onProgress;
    zip_error_t _error;
    bool _ready = false;
    int _fd = -1;
    std::unique_ptr<char[]> _buffer;
    // The bytes from `_bufferStart` up to `_bufferLength` are read from the file but not yet
    // handed to libzip.
    std::size_t _bufferStart = 0;
    std::size_t _bufferLength = 0;
    std::uint64_t _lastReported = 0;
};

// Owns the libzip archive until it is closed; an archive that did not close is discarded,
// which frees its sources without writing.
struct ArchiveHandle {
    zip_t* archive = nullptr;
    ~ArchiveHandle() {
        if (archive) zip_discard(archive);
    }
};

}  // namespace

void StoredZipWriter::Write(const std::filesystem::path& archive, std::span<const Entry> entries,
                            const Progress& onProgress) {
    // The order of these declarations matters: libzip's handle goes first on the way
    // out, while the states its callbacks point to still exist.
    FailureSlot failure;
    OutputArchive output(archive, failure);
    std::uint64_t bytesWritten = 0;
    std::vector<std::unique_ptr<InputFile>> inputs;
    ArchiveHandle handle;

    // Never returns, and the callers below depend on that. A captured exception wins over libzip's
    // text, which would only say that a read or write failed.
    const auto failWith = [&](const std::string& what, zip_error_t* error) {
        if (failure.error) std::rethrow_exception(failure.error);
        throw Engine::IOException(archive.string() + ": " + what + zip_error_strerror(error));
    };

    // Frees the error's memory also when failWith throws.
    struct OpenError {
        zip_error_t error;
        OpenError() { zip_error_init(&error); }
        ~OpenError() { zip_error_fini(&error); }
    } openError;
    zip_source_t* source = zip_source_function_create(&OutputArchive::Callback, &output, &openError.error);
    if (source == nullptr) failWith("", &openError.error);
    // ZIP_EXCL refuses an existing archive, but libzip sees only the callback's ENOENT answer; a
    // file already at the final name is met later, by the move in Commit.
    handle.archive = zip_open_from_source(source, ZIP_CREATE | ZIP_EXCL, &openError.error);
    if (handle.archive == nullptr) {
        // libzip takes over a source only when the call succeeds, so after a failure it is still
        // ours to free.
        zip_source_free(source);
        failWith("", &openError.error);
    }

    for (const Entry& entry : entries) {
        // Each input is allocated on its own because libzip keeps its address, which must not
        // change when the vector grows.
        auto& input = inputs.emplace_back(std::make_unique<InputFile>(entry, failure, bytesWritten, onProgress));
        zip_source_t* entrySource = zip_source_function(handle.archive, &InputFile::Callback, input.get());
        if (entrySource == nullptr) failWith("", zip_get_error(handle.archive));
        // Without an overwrite flag, libzip refuses a name that is already in the archive, so
        // duplicate entry names end in the failure below.
        const zip_int64_t index = zip_file_add(handle.archive, entry.name.c_str(), entrySource, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(entrySource);
            failWith("cannot add " + entry.name + ": ", zip_get_error(handle.archive));
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // libzip would otherwise choose its default compression. The Unix mode sits in the upper
        // 16 bits of the attributes: a regular file with 0644 is 0x81A4, stored as 0x81A40000.
        if (zip_set_file_compression(handle.archive, at, ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_external_attributes(handle.archive, at, 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16) != 0) {
            failWith("", zip_get_error(handle.archive));
        }
    }

    // On failure the archive stays open, and ArchiveHandle discards it while the exception leaves.
    if (zip_close(handle.archive) != 0) failWith("", zip_get_error(handle.archive));
    handle.archive = nullptr;  // zip_close freed it.
}

}  // namespace Assets::Scripts::EditorScripts
