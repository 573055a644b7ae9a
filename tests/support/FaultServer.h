#pragma once
// A local HTTP server for transfer tests, with scripted faults down to the byte: it
// can close after the headers, after one byte, half-way or one byte short, announce
// more than it sends, answer with an error status, stall, hold a response until the
// test releases it, answer HEAD without a Content-Length, and answer 304 to a GET
// whose If-None-Match names the file's etag. It listens on 127.0.0.1
// on a free port and records every request.
//
//   Testing::FaultServer server;
//   server.Serve("/castle.mcaddon", {.body = std::string(4096, 'x'), .fault = Testing::ServerFault::CloseAtHalf});
//   std::string url = server.Url("/castle.mcaddon");
//   ... server.RequestCount("GET", "/castle.mcaddon") == 1 ...

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Testing {

enum class ServerFault {
    None,               // the body, as announced
    CloseAfterHeaders,  // announces the body, then closes before it
    CloseAfterOneByte,
    CloseAtHalf,
    OneByteShort,          // all but the last byte, then closes
    LengthLargerThanBody,  // announces more than the body, sends the body, closes
    Stall,                 // sends half, then nothing until the client gives up
    HoldBeforeHeaders,     // answers only after Release()
    HoldAtHalf,            // sends half, waits for Release(), then the rest
};

struct ServedFile {
    int status = 200;  // another status sends a short error page (no fault applies)
    std::string body;
    std::string location;  // sent with a 3xx status
    ServerFault fault = ServerFault::None;
    bool headWithoutLength = false;  // HEAD answers without Content-Length
    bool holdHead = false;           // HEAD answers only after Release()

    // Ranges: with `ranges`, "Range: bytes=N-" is answered 206 (with Content-Range),
    // unless If-Range names another validator than these two; without, it is ignored.
    bool ranges = false;
    std::string etag;
    std::string lastModified;
    // Sent as the Date of every 200 and 206 when not empty.
    std::string date;
    // IgnoresIfRange: answers a range with 206 whatever If-Range names.
    enum class RangeFault { None, Always416, WrongContentRange, IgnoresIfRange } rangeFault = RangeFault::None;
    // The k-th GET of the file closes its connection once the body has reached the
    // file position cuts[k] (GETs past the list are whole).
    std::vector<std::size_t> cuts;
    // GETs past the first answer this status instead (for retries of server errors).
    std::vector<int> statuses;
    // With a pause, whole and ranged bodies go out in chunks of this size with the pause
    // after each, so a transfer lasts long enough to be cut from outside.
    std::size_t trickleChunk = 16 * 1024;
    std::chrono::microseconds tricklePause{0};
};

class FaultServer {
public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    // Paths without a script answer 404.
    void Serve(const std::string& path, ServedFile file);
    std::string Url(const std::string& path) const;
    int port() const { return _port; }

    // Lets every held response go on, now and from now on.
    void Release();
    int RequestCount(const std::string& method, const std::string& path) const;
    // "GET /a", in arrival order.
    std::vector<std::string> Requests() const;
    // The Range and If-Range of every GET, in arrival order ("" when absent).
    std::vector<std::pair<std::string, std::string>> RangeRequests() const;

    // A port on 127.0.0.1 where nothing listens.
    static int RefusingPort();

private:
    void AcceptLoop();
    void Handle(int fd);
    // Waits for Release(); false when the client went away or the server stops.
    bool WaitForRelease(int fd);

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _released{false};
    mutable std::mutex _mutex;
    std::map<std::string, ServedFile> _files;
    std::vector<std::string> _requests;
    std::vector<std::pair<std::string, std::string>> _rangeRequests;
    std::map<std::string, int> _gets;
    std::set<int> _openConnections;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};

}  // namespace Testing
