/*
 * Performs a single GET on a worker thread and collects status, ETag and body into a Response,
 * refusing bodies above a byte limit. Start copies everything the worker needs into its closure,
 * and the worker configures a CurlSession whose callbacks write into a local Response through
 * Transfer. Failures of the transfer become an error text in that Response instead of an
 * exception, and it is moved to the shared state once, at the end. Abort works from outside
 * through the stop request and the session slot.
 */
#include "engine/platform/HttpGet.h"

#include <cctype>
#include <mutex>
#include <string_view>

#include "engine/core/LoopWake.h"
#include "engine/platform/CurlSession.h"
#include "engine/platform/CurlSessionSlot.h"

namespace Engine {

namespace {

// Points at the worker's local session and response, so it is valid only during that run. Both
// callbacks refuse an answer by returning 0, which libcurl reports as a plain write error;
// tooLarge records the real reason.
struct Transfer {
    CurlSession* session = nullptr;
    HttpGet::Response* response = nullptr;
    std::uint64_t maxBytes = 0;
    bool tooLarge = false;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        t.session->NoteActivity();
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new response (after a redirect): its headers replace the earlier ones.
            t.response->etag.clear();
            return length;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return length;
        std::string name(line.substr(0, colon));
        // Header names are case-insensitive, so "ETag" and "etag" have to match the same
        // comparison below.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        if (name == "etag") t.response->etag = std::string(value);
        if (name == "content-length") {
            std::uint64_t announced = 0;
            for (char c : value) {
                // A value that is not purely digits is no ground for refusal here; OnData still
                // enforces the limit on what really arrives.
                if (c < '0' || c > '9') return length;
                announced = announced * 10 + static_cast<std::uint64_t>(c - '0');
                // Tested after each digit, so the loop ends at the first one that passes the
                // limit. With a limit of 1000, "5000" runs through 5, 50 and 500 and is caught at
                // 5000, before any of the body is received.
                if (announced > t.maxBytes) {
                    long status = 0;
                    curl_easy_getinfo(t.session->easy(), CURLINFO_RESPONSE_CODE, &status);
                    // Only the final answer's body counts; a redirect's does not arrive.
                    if (status >= 200 && status < 300) {
                        t.tooLarge = true;
                        return 0;
                    }
                    return length;
                }
            }
        }
        return length;
    }

    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        t.session->NoteActivity();
        // Needed as well as the header check, because a server may announce no length. The test
        // comes before the append, so the body never grows past the limit: with a limit of 10 and
        // 8 bytes held, a chunk of 2 is accepted and one of 3 ends the transfer.
        if (t.response->body.size() + length > t.maxBytes) {
            t.tooLarge = true;
            return 0;
        }
        t.response->body.append(data, length);
        return length;
    }
};

}  // namespace

// Only stores the request; nothing is sent before Start. The session slot is created here so that
// Abort has one to call even if Start never ran.
HttpGet::HttpGet(std::string url, std::vector<std::pair<std::string, std::string>> headers, std::uint64_t maxBytes,
                 std::chrono::milliseconds timeout)
    : _url(std::move(url)),
      _headers(std::move(headers)),
      _maxBytes(maxBytes),
      _timeout(timeout),
      _session(std::make_shared<CurlSessionSlot>()) {}

HttpGet::~HttpGet() { Abort(); }

void HttpGet::Abort() {
    // The stop request comes first, so that a worker which has not yet reached Hold can still
    // learn of it through the abort flag it passes there.
    _work.RequestStop();
    _session->AbortRunning();
}

void HttpGet::Start() {
    // An object serves for one request: a second Start does nothing, even after the first has
    // ended.
    if (_work.IsStarted()) return;
    // The waiting task polls for the end, which also wakes a sleeping loop.
    _work.Start([polling = LoopWake::Polling(), url = _url, headers = _headers, maxBytes = _maxBytes,
                 timeout = _timeout, shared = _shared, sessionSlot = _session](const std::atomic<bool>& abort) {
        Response response;
        try {
            CurlSession session;
            const auto held = sessionSlot->Hold(session, abort);
            // The one timeout is used twice, here for connecting and in Run as the longest silence
            // allowed. It does not limit the whole transfer, so a slow but steady download may
            // take longer.
            session.Configure(url, CurlSettings{timeout, {}});
            CURL* easy = session.easy();
            curl_slist* list = nullptr;
            for (const auto& [name, value] : headers) {
                std::string line = name;
                line += ": ";
                line += value;
                list = curl_slist_append(list, line.c_str());
            }
            // libcurl keeps only the pointer to the header list, so the list must last through
            // Run. This guard frees it afterwards, also when something throws; with no headers the
            // list is null, which both curl calls accept.
            struct FreeList {
                curl_slist* list;
                ~FreeList() { curl_slist_free_all(list); }
            } freeList{list};
            Transfer transfer{&session, &response, maxBytes};
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
            const CurlSession::Outcome outcome = session.Run(timeout);
            // Read whatever the outcome, so a failed request still shows the status if one was
            // received; without any response it is 0.
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
            // Must be tested first: a refusal by the callbacks also ends in a curl error, whose
            // text would hide the real cause.
            if (transfer.tooLarge) {
                response.error = "larger than " + std::to_string(maxBytes) + " bytes";
            } else if (outcome.end == CurlSession::End::Aborted) {
                response.error = "aborted";
            } else if (outcome.end == CurlSession::End::Stalled) {
                response.error = "no data for " + std::to_string(timeout.count()) + " ms";
            } else if (outcome.code != CURLE_OK) {
                response.error = outcome.error;
            } else {
                // Means that the answer arrived whole, not that the server agreed: the status is
                // not looked at here.
                response.completed = true;
            }
        } catch (const std::exception& e) {
            response.error = e.what();
        }
        // A partial body is never passed on, while the status and ETag gathered so far stay.
        if (!response.completed) response.body.clear();
        shared->response = std::move(response);
    });
}

}  // namespace Engine
