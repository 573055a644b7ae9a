#pragma once
// The server's log of answered requests, one line each ("addon-serve: GET /x 200"), on
// standard error. Lines gather in memory and a thread of the log's own writes them,
// every tenth of a second or as soon as half the buffer is used, so a request costs no
// system call and never waits for the descriptor. When whoever reads standard error
// falls behind or stops reading, the buffer fills and further lines are dropped and
// counted; the count goes out as a line of its own with the next write. Lines are
// never split between writes. Memory stays within twice the capacity (the lines
// gathering and the lines being written).
//
// Flush() returns once what was added before it is written, or after two seconds
// when the descriptor takes nothing; at its destruction the log writes what is left
// the same way, and a writer still stuck in a write after that is left to the
// program's exit rather than hold it.
//
//   RequestLog log(STDERR_FILENO);
//   log.Add("GET", "/catalogue.json", 200);   // from any thread
//   log.Flush();

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>

class RequestLog {
public:
    explicit RequestLog(int fd, std::size_t capacity = 1024 * 1024);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // The method and the target are escaped as EscapedForLog (RequestHead.h) does.
    void Add(std::string_view method, std::string_view target, unsigned status);
    void Flush();
    // The lines dropped so far, as the buffer was full.
    std::uint64_t Dropped() const;

private:
    struct State;
    std::shared_ptr<State> _state;  // shared with the writer, which may outlive the log
};
