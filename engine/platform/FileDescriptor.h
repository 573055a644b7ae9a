#pragma once
// An open file descriptor that closes itself. Close() closes now and returns what
// close(2) said, for writers that must see a late write error (some file systems
// report one only there).

#include <unistd.h>

#include <utility>

namespace Engine {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }

    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }
    int Close() { return ::close(std::exchange(_fd, -1)); }

private:
    int _fd;
};

}  // namespace Engine
