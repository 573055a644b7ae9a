#pragma once
// HEAD requests with their response headers, run as a WorkerTask so that a slow or
// silent server never holds up a frame. A task waits for the answer:
//
//   HttpClient client;
//   HttpResponse response = co_await client.Head(url);       // throws HttpRequestException
//   if (auto length = response.ContentLength()) ...
//
// or the main loop polls it:
//
//   client.SendHead(url);
//   ... once a frame: if (client.IsDone()) HttpResponse r = client.TakeResponse();
//
// The same transfer rules as WebRequest hold: http and https only, certificates always
// checked, a connect timeout, a stall timeout, and Abort() from the main thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Task.h"
#include "engine/core/WorkerTask.h"

namespace Engine {

class CurlSession;

// The request did not produce a response: no connection, a broken one, a stall, a
// certificate that failed its check, or an abort.
class HttpRequestException : public Exception {
public:
    using Exception::Exception;
};

// The server could not be reached at all: the connection was refused, the host is
// unreachable or its name unknown, or nothing answered within the time-outs.
class HttpUnreachableException : public HttpRequestException {
public:
    using HttpRequestException::HttpRequestException;
};

struct HttpResponse {
    long statusCode = 0;
    // The headers of the final response (after redirects), in the order received.
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
    // The Content-Length header as a number; nullopt when absent or not a number.
    std::optional<std::uint64_t> ContentLength() const;
};

struct HttpClientOptions {
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds stallTimeout{30'000};
    std::filesystem::path caBundle;  // extra certificate authorities (PEM); empty: the system's
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    // Aborts a running request and waits for its worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a HEAD request; InvalidOperationException while one is running.
    void SendHead(std::string url);
    bool IsDone() const;
    // The response of the finished request; throws HttpRequestException when it failed
    // (HttpUnreachableException when the server could not be reached).
    HttpResponse TakeResponse();
    // Thread-safe; the running request fails with "Request aborted".
    void Abort();

    // SendHead, then resumes on the main loop when the answer is in.
    Task<HttpResponse> Head(std::string url);

private:
    struct Shared;
    void Join();

    HttpClientOptions _options;
    std::shared_ptr<Shared> _shared;
    std::unique_ptr<WorkerTask> _work;  // the current request's; its destructor waits for it
};

}  // namespace Engine
