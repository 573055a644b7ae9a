#include "app/authoring/StoredZipWriter.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/authoring/ZipRecords.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Utf8.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileDescriptor.h"

namespace Assets::Scripts::EditorScripts {

namespace {

using Engine::FileDescriptor;
using ZipRecords::Layout;
using ZipRecords::Record;

namespace fs = std::filesystem;

// Work is cut into pieces of this size, so a few large files keep every thread busy
// to the end; each thread reads through a buffer of bufferSize.
constexpr std::uint64_t pieceSize = 16ull * 1024 * 1024;
constexpr std::size_t bufferSize = std::size_t{1024} * 1024;
constexpr unsigned maxThreads = 4;

void WriteAll(int fd, const unsigned char* data, std::size_t size, std::uint64_t offset, const std::string& what) {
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

struct Piece {
    std::size_t entry;
    std::uint64_t offset;  // In the entry's file.
    std::uint64_t length;
    std::uint32_t crc = 0;
};

// Copies the pieces into the archive on a few threads. The first failure stops the
// others at their next buffer and is raised by Run on the calling thread, which reports
// progress meanwhile.
class PieceCopier {
public:
    PieceCopier(std::vector<Layout>& layouts, std::vector<Piece>& pieces, const Engine::AtomicFile& output)
        : _layouts(layouts), _pieces(pieces), _output(output) {}

    void Run(const StoredZipWriter::Progress& onProgress, std::uint64_t totalBytes) {
        const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(
            std::min<std::size_t>(_pieces.size(), std::thread::hardware_concurrency()), 1, maxThreads));
        {
            std::vector<std::jthread> workers;
            for (unsigned t = 0; t < threads; ++t) workers.emplace_back([this] { Work(); });
            std::unique_lock lock(_mutex);
            while (_running > 0 || _started < threads) {
                _changed.wait_for(lock, std::chrono::milliseconds(100));
                if (onProgress && !_failure) {
                    lock.unlock();
                    try {
                        onProgress(_written.load(std::memory_order_relaxed), totalBytes);
                    } catch (...) {
                        // The caller's own failure stops the copies as one of theirs would.
                        lock.lock();
                        if (!_failure) _failure = std::current_exception();
                        _stop = true;
                        continue;
                    }
                    lock.lock();
                }
            }
        }  // Joins.
        if (_failure) std::rethrow_exception(_failure);
    }

private:
    void Work() {
        {
            std::lock_guard lock(_mutex);
            ++_started;
            ++_running;
        }
        try {
            const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(bufferSize);
            for (std::size_t i = _next++; i < _pieces.size() && !_stop; i = _next++) Copy(_pieces[i], buffer.get());
        } catch (...) {
            std::lock_guard lock(_mutex);
            if (!_failure) _failure = std::current_exception();
            _stop = true;
        }
        std::lock_guard lock(_mutex);
        --_running;
        _changed.notify_all();
    }

    void Copy(Piece& piece, unsigned char* buffer) {
        const Layout& layout = _layouts[piece.entry];
        const fs::path& file = layout.entry->file;
        FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        if (in.get() < 0) Engine::ThrowForErrno(errno, file.string());
        ::posix_fadvise(in.get(), static_cast<off_t>(piece.offset), static_cast<off_t>(piece.length),
                        POSIX_FADV_SEQUENTIAL);
        std::uint32_t crc = 0;
        std::uint64_t done = 0;
        while (done < piece.length && !_stop) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, piece.length - done));
            const ssize_t n = ::pread(in.get(), buffer, want, static_cast<off_t>(piece.offset + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                Engine::ThrowForErrno(errno, file.string());
            }
            if (n == 0) throw Engine::IOException(file.string() + ": the file shrank while it was being packed");
            crc = libdeflate_crc32(crc, buffer, static_cast<std::size_t>(n));
            WriteAll(_output.fd(), buffer, static_cast<std::size_t>(n), layout.dataOffset + piece.offset + done,
                     _output.target().string());
            done += static_cast<std::uint64_t>(n);
            _written.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
        }
        piece.crc = crc;
    }

    std::vector<Layout>& _layouts;
    std::vector<Piece>& _pieces;
    const Engine::AtomicFile& _output;
    std::atomic<std::size_t> _next{0};
    std::atomic<bool> _stop{false};
    std::atomic<std::uint64_t> _written{0};
    std::mutex _mutex;
    std::condition_variable _changed;
    unsigned _started = 0;
    unsigned _running = 0;
    std::exception_ptr _failure;
};

}  // namespace

void StoredZipWriter::Write(const fs::path& archive, std::span<const Entry> entries, const Progress& onProgress) {
    // Every entry's size and place first: stored data needs nothing but the sizes.
    std::vector<Layout> layouts(entries.size());
    std::vector<Piece> pieces;
    std::uint64_t offset = 0, totalBytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.name.size() > 0xFFFF)
            throw Engine::IOException(entry.file.string() + ": the name is too long for an archive");
        // The format's UTF-8 flag holds for valid UTF-8 only (readers refuse the whole
        // archive otherwise), and a name in another encoding would reach the game as
        // another name: such a file is renamed by its author.
        if (!Engine::Utf8::IsValid(entry.name))
            throw Engine::IOException(entry.file.string() + ": the file name is not valid UTF-8; rename the file");
        struct stat info {};
        if (::stat(entry.file.c_str(), &info) != 0) Engine::ThrowForErrno(errno, entry.file.string());
        Layout& layout = layouts[i];
        layout.entry = &entry;
        layout.size = static_cast<std::uint64_t>(info.st_size);
        ZipRecords::DosTime(info.st_mtime, layout);
        const bool ascii = std::all_of(entry.name.begin(), entry.name.end(), [](char c) { return (c & 0x80) == 0; });
        layout.flags = ascii ? 0 : ZipRecords::utf8NameFlag;
        layout.headerOffset = offset;
        layout.dataOffset = offset + layout.LocalHeaderSize();
        offset = layout.dataOffset + layout.size;
        totalBytes += layout.size;
        for (std::uint64_t at = 0; at < layout.size; at += pieceSize)
            pieces.push_back({i, at, std::min(pieceSize, layout.size - at)});
    }
    const std::uint64_t directoryOffset = offset;

    // Beside the archive, and removed unless it is published. Like every archiver's,
    // the archive is not waited onto the device: it is made again from its files,
    // which stay, and the wait would take longer than the packing.
    Engine::AtomicFile output(archive);
    output.SkipDeviceFlush();
    // The whole data area's blocks at once (a file system that cannot is left to find
    // them as the data comes).
    if (directoryOffset > 0) ::fallocate(output.fd(), 0, 0, static_cast<off_t>(directoryOffset));
    PieceCopier(layouts, pieces, output).Run(onProgress, totalBytes);

    // The pieces' checksums joined in order give each entry's.
    for (std::size_t i = 0, p = 0; i < layouts.size(); ++i) {
        std::uint32_t crc = 0;
        for (; p < pieces.size() && pieces[p].entry == i; ++p)
            crc = static_cast<std::uint32_t>(
                crc32_combine64(crc, pieces[p].crc, static_cast<z_off64_t>(pieces[p].length)));
        layouts[i].crc = crc;
        const Record header = ZipRecords::LocalHeader(layouts[i]);
        WriteAll(output.fd(), header.bytes().data(), header.size(), layouts[i].headerOffset, archive.string());
    }
    Record directory;
    for (const Layout& layout : layouts) ZipRecords::AppendCentralHeader(directory, layout);
    const std::uint64_t directorySize = directory.size();
    ZipRecords::AppendEnd(directory, layouts.size(), directoryOffset, directorySize);
    WriteAll(output.fd(), directory.bytes().data(), directory.size(), directoryOffset, archive.string());
    // The last report comes before the archive is published, so a caller that raises
    // from it leaves no archive either.
    if (onProgress) onProgress(totalBytes, totalBytes);
    output.CommitWithoutReplacing();
}

}  // namespace Assets::Scripts::EditorScripts
