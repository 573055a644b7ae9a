#pragma once
// One GET of a small resource (a document, its signature, a picture) into memory, on
// a worker thread, with a hard cap on its size: a body longer than the cap (announced
// or not) ends the transfer as a failure before more than the cap is kept. It runs
// through the engine's CurlSession, so the usual rules hold: http and https only,
// certificates checked, connect and stall timeouts. The main thread polls it:
//
//   HttpGet get(url, {{"If-None-Match", etag}}, 4 * 1024 * 1024);
//   get.Start();
//   co_await WaitUntil(done);            // done = [&get] { return get.IsDone(); }
//   const HttpGet::Response& r = get.response();   // status, ETag, body or error
//
// Destroying it aborts a running transfer and waits for the worker.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Engine {

class CurlSessionSlot;

class HttpGet {
public:
    struct Response {
        // False when no complete answer came (connection, stall, abort, the cap).
        bool completed = false;
        long status = 0;
        std::string etag;
        std::string body;
        std::string error;
    };

    HttpGet(std::string url, std::vector<std::pair<std::string, std::string>> headers, std::uint64_t maxBytes,
            std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    void Start();
    void Abort();
    bool IsDone() const { return _shared->done.load(std::memory_order_acquire); }
    // Read once IsDone() is true.
    const Response& response() const { return _shared->response; }

private:
    struct Shared {
        std::atomic<bool> done{false};
        std::atomic<bool> abort{false};
        Response response;
    };

    std::string _url;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::uint64_t _maxBytes;
    std::chrono::milliseconds _timeout;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::shared_ptr<CurlSessionSlot> _session;  // the worker's running session, for Abort
    std::thread _worker;
};

}  // namespace Engine
