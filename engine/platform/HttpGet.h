#pragma once
// One GET of a small resource (a document, its signature, a picture) into memory, on
// a worker thread, with a hard cap on its size: a body longer than the cap (announced
// or not) ends the transfer as a failure before more than the cap is kept. It runs
// through the engine's CurlSession, so the usual rules hold: http and https only,
// certificates checked, connect and stall timeouts. It runs as a WorkerTask: a task
// awaits its end, or the main thread polls it:
//
//   HttpGet get(url, {{"If-None-Match", etag}}, 4 * 1024 * 1024);
//   get.Start();
//   auto finished = get.Finished();
//   co_await finished;                   // or: co_await WaitUntil([&get] { return get.IsDone(); });
//   const HttpGet::Response& r = get.response();   // status, ETag, body or error
//
// Destroying it aborts a running transfer and waits for the worker.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/WorkerTask.h"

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
    // Thread-safe; also before Start (the transfer then ends at once as "aborted").
    void Abort();
    bool IsDone() const { return _work.HasEnded(); }
    // Main thread: resumes once the transfer has ended (see WorkerTask::Finished).
    ConditionAwaiter Finished() const { return _work.Finished(); }
    // Read once IsDone() is true.
    const Response& response() const { return _shared->response; }

private:
    struct Shared {
        Response response;  // written by the worker before it ends
    };

    std::string _url;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::uint64_t _maxBytes;
    std::chrono::milliseconds _timeout;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::shared_ptr<CurlSessionSlot> _session;  // the worker's running session, for Abort
    WorkerTask _work;                           // last: its destructor waits for the worker
};

}  // namespace Engine
