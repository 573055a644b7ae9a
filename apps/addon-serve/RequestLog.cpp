#include "RequestLog.h"

#include <unistd.h>

#include <cerrno>

#include "RequestHead.h"

RequestLog::RequestLog(int fd, std::size_t capacity) : _fd(fd), _capacity(capacity) { _pending.reserve(capacity); }

RequestLog::~RequestLog() { Flush(); }

void RequestLog::Add(std::string_view method, std::string_view target, unsigned status) {
    const std::string line =
        "addon-serve: " + EscapedForLog(method) + " " + EscapedForLog(target) + " " + std::to_string(status) + "\n";
    const std::lock_guard lock(_lock);
    if (_pending.size() + line.size() > _capacity) WriteLocked();
    _pending += line;
}

void RequestLog::Flush() {
    const std::lock_guard lock(_lock);
    WriteLocked();
}

void RequestLog::WriteLocked() {
    std::size_t done = 0;
    while (done < _pending.size()) {
        const ssize_t wrote = ::write(_fd, _pending.data() + done, _pending.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A log that cannot be written (a closed pipe, a full disk) drops its lines
        // rather than stall the loops that answer.
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    _pending.clear();
}
