#pragma once
// Writes a stream of data to a file on a thread of its own, so that receiving the next
// data and storing the last overlap. The caller's data is copied into a few blocks
// small enough to stay in the processor's cache; full blocks go to the writer thread,
// which writes each with one call. WebRequest uses it for downloads, where it makes
// a loopback transfer about twice as fast as receiving and writing in turn.
//
//   FileBlockWriter writer(disk, fd);
//   while (receiving) if (!writer.Put(data, size)) break;   // false: a write failed or Cancel()
//   int error = writer.Finish();                            // 0, or the errno of the failed write
//
// Put and Finish belong to one thread; Cancel may come from any thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/DiskAccess.h"

namespace Engine {

class FileBlockWriter {
public:
    FileBlockWriter(DiskAccess& disk, int fd, std::size_t blockSize = 256 * 1024, std::size_t blockCount = 8);
    // Cancels what is still queued and waits for the writer thread.
    ~FileBlockWriter();
    FileBlockWriter(const FileBlockWriter&) = delete;
    FileBlockWriter& operator=(const FileBlockWriter&) = delete;

    // Queues a copy of the data; waits while every block is in use. False once a write
    // has failed or the writer was cancelled.
    bool Put(const char* data, std::size_t size);
    // Writes what is left and waits for it: 0, or the errno of the first failed write.
    int Finish();
    // Drops what is queued; a Put waiting for a block returns false.
    void Cancel();

private:
    struct Full {
        std::size_t block;
        std::size_t size;
    };

    void Run();
    void SubmitCurrent();

    DiskAccess& _disk;
    int _fd;
    std::vector<std::vector<char>> _blocks;
    std::size_t _current = 0;
    bool _hasCurrent = false;
    std::size_t _used = 0;

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Full> _full;
    std::vector<std::size_t> _free;
    bool _finishing = false;
    bool _cancelled = false;
    int _error = 0;
    std::thread _thread;
};

}  // namespace Engine
