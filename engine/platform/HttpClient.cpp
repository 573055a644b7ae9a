/*
 * Runs one HEAD request at a time on a worker thread and hands its result back to the caller.
 * SendHead creates a fresh Shared block and starts the worker, which drives a CurlSession while
 * libcurl feeds the header lines to HeadTransfer. The worker stores either a response or an error
 * text in the block as its last step. TakeResponse joins the worker before it reads that block and
 * turns an error into an exception, while Abort reaches the running session through the slot in
 * the same block.
 */
#include "engine/platform/HttpClient.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <functional>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/LoopWake.h"
#include "engine/platform/CurlSession.h"
#include "engine/platform/CurlSessionSlot.h"
#include "engine/platform/Url.h"

namespace Engine {

// Owned jointly by the client and the worker's closure. Apart from the session slot, the fields
// belong to the worker until it has been joined, so they need no lock.
struct HttpClient::Shared {
    CurlSessionSlot session;
    // Written by the worker before it ends.
    std::optional<HttpResponse> response;
    std::string error;
    bool unreachable = false;
};

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The state libcurl passes back to the callbacks. It lives on the worker's stack and has to
// outlast the session's Run.
struct HeadTransfer {
    CurlSession* session = nullptr;
    HttpResponse response;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<HeadTransfer*>(user);
        const std::size_t length = size * count;
        t.session->NoteActivity();
        // Trimming also removes the line end, so the blank line that closes the headers becomes
        // empty, has no colon and is ignored.
        std::string_view line = Trim(std::string_view(data, length));
        if (line.starts_with("HTTP/")) {
            // A new response begins (the first, or the next after a redirect).
            t.response.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            // Only the first colon separates name from value: "ETag: a:b" gives "ETag" and "a:b".
            t.response.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                            std::string(Trim(line.substr(colon + 1))));
        }
        // Any other count would make libcurl fail the transfer.
        return length;
    }
    static std::size_t OnData(char*, std::size_t size, std::size_t count, void* user) {
        static_cast<HeadTransfer*>(user)->session->NoteActivity();
        return size * count;
    }
};

}  // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (Url::EqualsNoCase(key, name)) return value;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> HttpResponse::ContentLength() const {
    const auto value = Header("Content-Length");
    if (!value || value->empty()) return std::nullopt;
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    // The whole value must be a number: "123abc" parses as 123 but stops before the end and is
    // rejected. A minus sign or a value beyond 64 bits gives an error from from_chars.
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return length;
}

HttpClient::HttpClient(HttpClientOptions options) : _options(std::move(options)) {}

HttpClient::~HttpClient() {
    // Stopping the request first keeps the join from lasting until a time-out.
    Abort();
    Join();
}

void HttpClient::Join() {
    if (_work) _work->Join();
}

// Allowed again as soon as the previous request has ended, even if its response was never taken;
// that response is then dropped. The members are replaced only after the new worker has started,
// so an exception before that leaves the earlier result in place.
void HttpClient::SendHead(std::string url) {
    if (_shared && !IsDone()) throw InvalidOperationException("HttpClient: a request is already running");
    Join();
    auto shared = std::make_shared<Shared>();
    auto work = std::make_unique<WorkerTask>();
    // The waiting task polls for the end, which also wakes a sleeping loop.
    work->Start([polling = LoopWake::Polling(), shared, url = std::move(url),
                 options = _options](const std::atomic<bool>& abort) {
        HttpResponse response;
        std::string error;
        try {
            CurlSession session;
            // Makes the session reachable for Abort while it runs. Declared after the session, the
            // hold is given up before the session is destroyed.
            const auto held = shared->session.Hold(session, abort);
            HeadTransfer transfer;
            transfer.session = &session;
            session.Configure(url, CurlSettings{options.connectTimeout, options.caBundle});
            CURL* easy = session.easy();
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeadTransfer::OnHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HeadTransfer::OnData);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
            const CurlSession::Outcome outcome = session.Run(options.stallTimeout);
            // How the run ended is checked before the curl code, so that an abort or a stall gets
            // its own message. A stall counts as unreachable even if some headers had already
            // come.
            if (outcome.end == CurlSession::End::Aborted) {
                error = "Request aborted";
            } else if (outcome.end == CurlSession::End::Stalled) {
                error = fmt::format("no data received for {} ms", options.stallTimeout.count());
                shared->unreachable = true;
            } else if (outcome.code != CURLE_OK) {
                error = outcome.error;
                shared->unreachable =
                    outcome.code == CURLE_COULDNT_CONNECT || outcome.code == CURLE_COULDNT_RESOLVE_HOST ||
                    outcome.code == CURLE_COULDNT_RESOLVE_PROXY || outcome.code == CURLE_OPERATION_TIMEDOUT;
            } else {
                // The status is stored without being judged: a 404 that ends with CURLE_OK is a
                // response, not an error.
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.response.statusCode);
                response = std::move(transfer.response);
            }
        } catch (const std::exception& e) {
            // An exception here becomes an error text, which TakeResponse throws again on the
            // caller's side.
            error = e.what();
        }
        if (error.empty()) {
            shared->response = std::move(response);
        } else {
            shared->error = fmt::format("HEAD {}: {}", url, error);
        }
    });
    _shared = std::move(shared);
    _work = std::move(work);
}

// False before the first request, and still true after the response has been taken.
bool HttpClient::IsDone() const { return _work && _work->HasEnded(); }

HttpResponse HttpClient::TakeResponse() {
    if (!IsDone()) throw InvalidOperationException("HttpClient: no finished request");
    // Joining comes first so that everything the worker wrote is visible here.
    Join();
    if (!_shared->response) {
        if (_shared->unreachable) throw HttpUnreachableException(_shared->error);
        throw HttpRequestException(_shared->error);
    }
    HttpResponse response = std::move(*_shared->response);
    // A second call for the same request finds no response and throws HttpRequestException with
    // the text set below.
    _shared->response.reset();
    _shared->error = "HttpClient: the response was already taken";
    return response;
}

void HttpClient::Abort() {
    if (!_shared) return;
    // _work and _shared are set together, so the check above covers both. The stop request goes
    // before AbortRunning, for a worker that has not yet put its session in the slot.
    _work->RequestStop();
    _shared->session.AbortRunning();
}

// The url is taken by value so that it lives in the coroutine's own frame. The client must outlive
// the task, which uses its members after resuming; a failed request is thrown from TakeResponse
// into whoever awaits the task.
Task<HttpResponse> HttpClient::Head(std::string url) {
    SendHead(std::move(url));
    // Named, not a temporary of the co_await expression: GCC 12 destroys such an
    // awaiter's condition twice when its captures have destructors (here a shared_ptr).
    auto finished = _work->Finished();
    co_await finished;
    co_return TakeResponse();
}

}  // namespace Engine
