#pragma once
// The server's log of answered requests, one line each ("addon-serve: GET /x 200"), on
// standard error. Lines gather in memory and go out in one write when the buffer
// fills, when Flush() is called (the server does on a quarter-second tick and when it
// stops) and when the log is destroyed: a line per request costs no system call and
// no wait behind another event loop's write. Lines are never split between writes.
//
//   RequestLog log(STDERR_FILENO);
//   log.Add("GET", "/catalogue.json", 200);   // from any thread
//   log.Flush();

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

class RequestLog {
public:
    explicit RequestLog(int fd, std::size_t capacity = 16 * 1024);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // The method and the target are escaped as EscapedForLog (RequestHead.h) does.
    void Add(std::string_view method, std::string_view target, unsigned status);
    void Flush();

private:
    void WriteLocked();

    int _fd;
    std::size_t _capacity;
    std::mutex _lock;
    std::string _pending;
};
