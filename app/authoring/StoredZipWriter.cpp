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
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "app/authoring/FileTools.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/FileDescriptor.h"

namespace Assets::Scripts::EditorScripts {

namespace {

using Engine::FileDescriptor;

namespace fs = std::filesystem;

// Work is cut into pieces of this size, so a few large files keep every thread busy
// to the end; each thread reads through a buffer of bufferSize.
constexpr std::uint64_t pieceSize = 16ull * 1024 * 1024;
constexpr std::size_t bufferSize = 1024 * 1024;
constexpr unsigned maxThreads = 4;

constexpr std::uint32_t classicLimit = 0xFFFFFFFFu;
constexpr std::uint16_t utf8NameFlag = 1u << 11;
constexpr std::uint16_t versionClassic = 20;
constexpr std::uint16_t versionZip64 = 45;
constexpr std::uint16_t madeByUnix = 3u << 8;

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

// Little-endian record fields, as the format has them.
class Record {
public:
    Record& U16(std::uint64_t value) { return Put(value, 2); }
    Record& U32(std::uint64_t value) { return Put(value, 4); }
    Record& U64(std::uint64_t value) { return Put(value, 8); }
    Record& Bytes(const std::string& bytes) {
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<unsigned char>& bytes() const { return _bytes; }
    std::size_t size() const { return _bytes.size(); }

private:
    Record& Put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) _bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> _bytes;
};

struct Layout {
    const StoredZipWriter::Entry* entry = nullptr;
    std::uint64_t size = 0;
    std::uint16_t dosTime = 0, dosDate = 0;
    std::uint16_t flags = 0;
    std::uint64_t headerOffset = 0;
    std::uint64_t dataOffset = 0;
    std::uint32_t crc = 0;

    bool SizeNeeds64() const { return size >= classicLimit; }
    bool OffsetNeeds64() const { return headerOffset >= classicLimit; }
    std::uint16_t Version() const { return SizeNeeds64() || OffsetNeeds64() ? versionZip64 : versionClassic; }
    std::size_t LocalHeaderSize() const { return 30 + entry->name.size() + (SizeNeeds64() ? 20 : 0); }
};

void DosTime(std::time_t modified, Layout& layout) {
    std::tm local{};
    if (::localtime_r(&modified, &local) == nullptr || local.tm_year < 80) {
        layout.dosDate = (1u << 5) | 1u;  // 1980-01-01, the earliest the format holds.
        layout.dosTime = 0;
        return;
    }
    layout.dosDate =
        static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    layout.dosTime = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

Record LocalHeader(const Layout& layout) {
    Record record;
    record.U32(0x04034b50).U16(layout.Version()).U16(layout.flags).U16(0).U16(layout.dosTime).U16(layout.dosDate);
    record.U32(layout.crc);
    const std::uint64_t size32 = layout.SizeNeeds64() ? classicLimit : layout.size;
    record.U32(size32).U32(size32).U16(layout.entry->name.size()).U16(layout.SizeNeeds64() ? 20 : 0);
    record.Bytes(layout.entry->name);
    if (layout.SizeNeeds64()) record.U16(0x0001).U16(16).U64(layout.size).U64(layout.size);
    return record;
}

void AppendCentralHeader(Record& record, const Layout& layout) {
    const bool size64 = layout.SizeNeeds64(), offset64 = layout.OffsetNeeds64();
    const auto extra =
        static_cast<std::uint16_t>((size64 || offset64) ? 4 + (size64 ? 16 : 0) + (offset64 ? 8 : 0) : 0);
    const std::uint64_t size32 = size64 ? classicLimit : layout.size;
    record.U32(0x02014b50).U16(madeByUnix | versionZip64).U16(layout.Version()).U16(layout.flags).U16(0);
    record.U16(layout.dosTime).U16(layout.dosDate).U32(layout.crc).U32(size32).U32(size32);
    record.U16(layout.entry->name.size()).U16(extra).U16(0).U16(0).U16(0).U32((S_IFREG | 0644u) << 16);
    record.U32(offset64 ? classicLimit : layout.headerOffset).Bytes(layout.entry->name);
    if (extra > 0) {
        record.U16(0x0001).U16(extra - 4);
        if (size64) record.U64(layout.size).U64(layout.size);
        if (offset64) record.U64(layout.headerOffset);
    }
}

void AppendEnd(Record& record, std::uint64_t entries, std::uint64_t directoryOffset, std::uint64_t directorySize) {
    const bool needs64 = entries >= 0xFFFF || directoryOffset >= classicLimit || directorySize >= classicLimit;
    if (needs64) {
        const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
        record.U32(0x06064b50).U64(44).U16(madeByUnix | versionZip64).U16(versionZip64).U32(0).U32(0);
        record.U64(entries).U64(entries).U64(directorySize).U64(directoryOffset);
        record.U32(0x07064b50).U32(0).U64(zip64EndOffset).U32(1);
    }
    const std::uint64_t entries16 = needs64 ? 0xFFFF : entries;
    record.U32(0x06054b50).U16(0).U16(0).U16(entries16).U16(entries16);
    record.U32(needs64 ? classicLimit : directorySize).U32(needs64 ? classicLimit : directoryOffset).U16(0);
}

// The temporary file beside the archive; removed unless it was published.
class TemporaryArchive {
public:
    explicit TemporaryArchive(const fs::path& final) : _final(final) {
        std::random_device random;
        std::uniform_int_distribution<int> pick(0, 35);
        static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = _final.string() + ".";
            for (int i = 0; i < 6; ++i) name += alphabet[pick(random)];
            name += ".part";
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                _fd = std::make_unique<FileDescriptor>(fd);
                _temporary = std::move(name);
                return;
            }
            if (errno != EEXIST) Engine::ThrowForErrno(errno, _final.string());
        }
        throw Engine::IOException(_final.string() + ": no free temporary name beside the archive");
    }
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;
    ~TemporaryArchive() {
        _fd.reset();
        if (!_temporary.empty()) ::unlink(_temporary.c_str());
    }

    int fd() const { return _fd->get(); }
    const fs::path& final() const { return _final; }

    void Publish() {
        if (_fd->Close() != 0) Engine::ThrowForErrno(errno, _final.string());
        FileTools::MoveWithoutReplacing(_temporary, _final);
        _temporary.clear();
    }

private:
    fs::path _final;
    std::string _temporary;
    std::unique_ptr<FileDescriptor> _fd;
};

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
    PieceCopier(std::vector<Layout>& layouts, std::vector<Piece>& pieces, const TemporaryArchive& output)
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
                     _output.final().string());
            done += static_cast<std::uint64_t>(n);
            _written.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
        }
        piece.crc = crc;
    }

    std::vector<Layout>& _layouts;
    std::vector<Piece>& _pieces;
    const TemporaryArchive& _output;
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
        struct stat info {};
        if (::stat(entry.file.c_str(), &info) != 0) Engine::ThrowForErrno(errno, entry.file.string());
        Layout& layout = layouts[i];
        layout.entry = &entry;
        layout.size = static_cast<std::uint64_t>(info.st_size);
        DosTime(info.st_mtime, layout);
        const bool ascii = std::all_of(entry.name.begin(), entry.name.end(), [](char c) { return (c & 0x80) == 0; });
        layout.flags = ascii ? 0 : utf8NameFlag;
        layout.headerOffset = offset;
        layout.dataOffset = offset + layout.LocalHeaderSize();
        offset = layout.dataOffset + layout.size;
        totalBytes += layout.size;
        for (std::uint64_t at = 0; at < layout.size; at += pieceSize)
            pieces.push_back({i, at, std::min(pieceSize, layout.size - at)});
    }
    const std::uint64_t directoryOffset = offset;

    TemporaryArchive output(archive);
    PieceCopier(layouts, pieces, output).Run(onProgress, totalBytes);

    // The pieces' checksums joined in order give each entry's.
    for (std::size_t i = 0, p = 0; i < layouts.size(); ++i) {
        std::uint32_t crc = 0;
        for (; p < pieces.size() && pieces[p].entry == i; ++p)
            crc = static_cast<std::uint32_t>(
                crc32_combine64(crc, pieces[p].crc, static_cast<z_off64_t>(pieces[p].length)));
        layouts[i].crc = crc;
        const Record header = LocalHeader(layouts[i]);
        WriteAll(output.fd(), header.bytes().data(), header.size(), layouts[i].headerOffset, archive.string());
    }
    Record directory;
    for (const Layout& layout : layouts) AppendCentralHeader(directory, layout);
    const std::uint64_t directorySize = directory.size();
    AppendEnd(directory, layouts.size(), directoryOffset, directorySize);
    WriteAll(output.fd(), directory.bytes().data(), directory.size(), directoryOffset, archive.string());
    // The last report comes before the archive is published, so a caller that raises
    // from it leaves no archive either.
    if (onProgress) onProgress(totalBytes, totalBytes);
    output.Publish();
}

}  // namespace Assets::Scripts::EditorScripts
