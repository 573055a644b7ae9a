/*
 * Moves a byte stream into a file descriptor through a fixed pool of blocks that circulate between
 * threads. Put copies into one block at a time and queues its index for the writer thread and,
 * when there is a digest, for the digest thread too. The last thread to finish with a block
 * returns its index to the free list, where Put finds it again. One mutex guards the queues, the
 * free list, the user counts and the end flags; block contents are touched outside it, because an
 * index is either being filled or queued, never both.
 */
#include "engine/platform/FileBlockWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/Sha256.h"

namespace Engine {

// At least two blocks are kept, so one can be filled while another is being written. The free list
// is complete before either thread starts, which is why it is filled without the mutex.
FileBlockWriter::FileBlockWriter(DiskAccess& disk, int fd, Sha256* digest, std::size_t blockSize,
                                 std::size_t blockCount, std::uint64_t writebackStep)
    : _disk(disk),
      _fd(fd),
      _digest(digest),
      _blocks(std::max<std::size_t>(blockCount, 2), std::vector<char>(blockSize)),
      _users(_blocks.size(), 0),
      _writebackStep(writebackStep) {
    for (std::size_t i = 0; i < _blocks.size(); ++i) _free.push_back(i);
    _writer = std::thread([this] { RunWriter(); });
    if (_digest) _digester = std::thread([this] { RunDigest(); });
}

FileBlockWriter::~FileBlockWriter() {
    // Without this the joins below could wait forever, since an idle thread only wakes for work,
    // an end flag or an error. After Finish the threads are already joined and both joins are
    // skipped.
    Cancel();
    if (_writer.joinable()) _writer.join();
    if (_digester.joinable()) _digester.join();
}

// Fills the current block across calls and hands it on only when full. With 256 KiB blocks and
// none begun, a Put of 600 KiB submits two blocks and leaves 88 KiB in a third for the next Put or
// Finish.
bool FileBlockWriter::Put(const char* data, std::size_t size) {
    while (size > 0) {
        if (!_hasCurrent) {
            std::unique_lock lock(_mutex);
            // An error or a cancel must end the wait as well: the threads stop then, and no block
            // might ever come back.
            _changed.wait(lock, [this] { return !_free.empty() || _error != 0 || _cancelled; });
            if (_error != 0 || _cancelled) return false;
            _current = _free.back();
            _free.pop_back();
            _hasCurrent = true;
            _used = 0;
        }
        std::vector<char>& block = _blocks[_current];
        const std::size_t n = std::min(size, block.size() - _used);
        std::memcpy(block.data() + _used, data, n);
        _used += n;
        data += n;
        size -= n;
        if (_used == block.size()) SubmitCurrent();
    }
    std::lock_guard lock(_mutex);
    return _error == 0 && !_cancelled;
}

void FileBlockWriter::SubmitCurrent() {
    {
        std::lock_guard lock(_mutex);
        // The count is set under the same lock that queues the block, so neither thread can
        // release it before both are counted.
        _users[_current] = _digest ? 2 : 1;
        _toWrite.push_back({_current, _used});
        if (_digest) _toDigest.push_back({_current, _used});
    }
    _hasCurrent = false;
    _changed.notify_all();
}

void FileBlockWriter::Release(std::size_t block) {
    // Called with _mutex held.
    if (--_users[block] == 0) _free.push_back(block);
}

// Call it after the last Put. The partly filled block is queued before _finishing is set, so a
// thread that sees the flag and an empty queue knows that nothing more will come. A write error
// takes precedence over a cancel in the result.
int FileBlockWriter::Finish() {
    if (_hasCurrent && _used > 0) SubmitCurrent();
    {
        std::lock_guard lock(_mutex);
        _finishing = true;
    }
    _changed.notify_all();
    if (_writer.joinable()) _writer.join();
    if (_digester.joinable()) _digester.join();
    std::lock_guard lock(_mutex);
    if (_cancelled && _error == 0) return ECANCELED;
    return _error;
}

void FileBlockWriter::Cancel() {
    {
        std::lock_guard lock(_mutex);
        // The flag is never reset, so every later Put returns false. A block already taken from a
        // queue is still processed to its end.
        _cancelled = true;
        _toWrite.clear();
        _toDigest.clear();
    }
    _changed.notify_all();
}

void FileBlockWriter::RunWriter() {
    for (;;) {
        Full job{};
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return !_toWrite.empty() || _finishing || _cancelled; });
            // _finishing alone does not end the loop: the queue is emptied first.
            if (_cancelled || _error != 0 || _toWrite.empty()) return;
            job = _toWrite.front();
            _toWrite.pop_front();
        }
        if (!_position) {
            // Taken at the first write, not at construction: a transfer may still cut
            // the file (a resume that starts over) before its first data comes.
            const off_t at = ::lseek(_fd, 0, SEEK_CUR);
            // The position only serves the writeback hints; the writes themselves follow the
            // descriptor's own offset. A descriptor that cannot seek therefore just counts from 0.
            _position = at >= 0 ? static_cast<std::uint64_t>(at) : 0;
        }
        const char* data = _blocks[job.block].data();
        std::size_t left = job.size;
        int error = 0;
        while (left > 0) {
            const long long written = _disk.Write(_fd, data, left);
            if (written <= 0) {
                // A write that stores nothing without failing sets no errno, so it is reported as
                // EIO instead of being retried endlessly.
                error = written < 0 ? errno : EIO;
                break;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        if (error == 0) NoteWritten(job.size);
        {
            std::lock_guard lock(_mutex);
            if (error != 0) _error = error;
            Release(job.block);
        }
        _changed.notify_all();
        if (error != 0) return;
    }
}

// With 256 KiB blocks and a step of 8 MiB, every 32nd block triggers a hint. From offset 0, the
// first covers bytes 0 to 8 MiB and the next the 8 MiB after that. A step of 0 turns the hints
// off.
void FileBlockWriter::NoteWritten(std::size_t size) {
    *_position += size;
    _unflushed += size;
    if (_writebackStep == 0 || _unflushed < _writebackStep) return;
    // A refusal (a file system without it) only loses the head start.
    _disk.StartWriteback(_fd, *_position - _unflushed, _unflushed);
    _unflushed = 0;
}

// A single thread takes blocks from the front of the queue, which keeps the hash input in stream
// order. It gives up on a write error, since Finish then reports failure and the digest is not
// needed.
void FileBlockWriter::RunDigest() {
    for (;;) {
        Full job{};
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return !_toDigest.empty() || _finishing || _cancelled || _error != 0; });
            if (_cancelled || _error != 0 || _toDigest.empty()) return;
            job = _toDigest.front();
            _toDigest.pop_front();
        }
        _digest->Update(_blocks[job.block].data(), job.size);
        {
            std::lock_guard lock(_mutex);
            Release(job.block);
        }
        _changed.notify_all();
    }
}

}  // namespace Engine
