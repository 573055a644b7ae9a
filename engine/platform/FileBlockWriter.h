#pragma once
// Writes a stream of data to a file on a thread of its own, so that receiving the next
// data and storing the last overlap. The caller's data is copied into a few blocks
// small enough to stay in the processor's cache; full blocks go to the writer thread,
// which writes each with one call. WebRequest uses it for downloads, where it makes
// a loopback transfer about twice as fast as receiving and writing in turn.
//
// Given a digest, a second thread feeds it every block in order while the first writes
// it, so the SHA-256 of a download costs neither a second read of the file nor time
// on the receiving or the writing thread. A block is reused once both are done with it.
//
// Every `writebackStep` bytes the writer asks the device to start writing what it has
// just written (DiskAccess::StartWriteback), so the device works while the data still
// comes, and the caller's final Sync has only the last step left to wait for, not the
// whole file. It starts the writing early; the caller's Sync remains what makes the
// data durable.
//
//   FileBlockWriter writer(disk, fd, &digest);
//   while (receiving) if (!writer.Put(data, size)) break;   // false: a write failed or Cancel()
//   int error = writer.Finish();                            // 0, or the errno of the failed write
//
// Put and Finish belong to one thread; Cancel may come from any thread. The digest is
// complete once Finish has returned 0.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/platform/DiskAccess.h"

namespace Engine {

class Sha256;

class FileBlockWriter {
public:
    FileBlockWriter(DiskAccess& disk, int fd, Sha256* digest = nullptr, std::size_t blockSize = 256 * 1024,
                    std::size_t blockCount = 8, std::uint64_t writebackStep = 8 * 1024 * 1024);
    // Cancels what is still queued and waits for the threads.
    ~FileBlockWriter();
    FileBlockWriter(const FileBlockWriter&) = delete;
    FileBlockWriter& operator=(const FileBlockWriter&) = delete;

    // Queues a copy of the data; waits while every block is in use. False once a write
    // has failed or the writer was cancelled.
    bool Put(const char* data, std::size_t size);
    // Writes (and digests) what is left and waits for it: 0, or the errno of the first
    // failed write.
    int Finish();
    // Drops what is queued; a Put waiting for a block returns false.
    void Cancel();

private:
    struct Full {
        std::size_t block;
        std::size_t size;
    };

    void RunWriter();
    void RunDigest();
    void SubmitCurrent();
    void Release(std::size_t block);
    void NoteWritten(std::size_t size);

    DiskAccess& _disk;
    int _fd;
    Sha256* _digest;
    std::vector<std::vector<char>> _blocks;
    std::vector<int> _users;  // per block: the threads still to be done with it
    std::size_t _current = 0;
    bool _hasCurrent = false;
    std::size_t _used = 0;

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Full> _toWrite;
    std::deque<Full> _toDigest;
    std::vector<std::size_t> _free;
    bool _finishing = false;
    bool _cancelled = false;
    int _error = 0;
    // The writer thread's own: where the file ends, and how much of it has not been
    // handed to the device yet.
    std::uint64_t _writebackStep;
    std::optional<std::uint64_t> _position;
    std::uint64_t _unflushed = 0;
    std::thread _writer;
    std::thread _digester;
};

}  // namespace Engine
