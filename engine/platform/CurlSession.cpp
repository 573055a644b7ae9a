#include "engine/platform/CurlSession.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Exceptions.h"
#include "engine/core/Product.h"

namespace Engine {
namespace {

void InitializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw InvalidOperationException("libcurl could not be initialized");
        }
    });
}

}  // namespace

CurlSession::CurlSession() {
    InitializeCurlOnce();
    _easy = curl_easy_init();
    _multi = curl_multi_init();
    if (!_easy || !_multi) {
        if (_easy) curl_easy_cleanup(_easy);
        if (_multi) curl_multi_cleanup(_multi);
        throw InvalidOperationException("libcurl could not make a transfer");
    }
}

CurlSession::~CurlSession() {
    std::lock_guard lock(_wakeMutex);
    curl_multi_remove_handle(_multi, _easy);
    curl_easy_cleanup(_easy);
    curl_multi_cleanup(_multi);
    _multi = nullptr;
}

void CurlSession::Configure(const std::string& url, const CurlSettings& settings) {
    curl_easy_setopt(_easy, CURLOPT_URL, url.c_str());
    // Only the web: a catalogue address must never make us read a local file or
    // talk another protocol, neither directly nor through a redirect.
    curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(_easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caBundle.empty()) curl_easy_setopt(_easy, CURLOPT_CAINFO, settings.caBundle.c_str());
    curl_easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
    // An abort or a teardown never waits for a name lookup that does not answer: the
    // threaded resolver's thread is left to end by itself instead of being joined
    // (without this, libcurl joins it, which takes as long as the lookup's timeouts).
    curl_easy_setopt(_easy, CURLOPT_QUICK_EXIT, 1L);
    if (const std::string& agent = Product().userAgent; !agent.empty())
        curl_easy_setopt(_easy, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer);
}

CurlSession::Outcome CurlSession::Run(std::chrono::milliseconds stallTimeout) {
    Outcome outcome;
    _errorBuffer[0] = '\0';
    NoteActivity();
    curl_multi_add_handle(_multi, _easy);
    // Polling in slices keeps the stall check close to its timeout; an abort wakes
    // the poll at once.
    const auto slice = std::clamp(stallTimeout / 4, std::chrono::milliseconds(5), std::chrono::milliseconds(200));
    for (;;) {
        if (IsAbortRequested()) {
            outcome.end = End::Aborted;
            break;
        }
        int running = 0;
        const CURLMcode perform = curl_multi_perform(_multi, &running);
        if (perform != CURLM_OK) {
            outcome.code = CURLE_FAILED_INIT;
            outcome.error = curl_multi_strerror(perform);
            break;
        }
        if (running == 0) {
            int queued = 0;
            if (CURLMsg* message = curl_multi_info_read(_multi, &queued); message && message->msg == CURLMSG_DONE) {
                outcome.code = message->data.result;
            }
            if (outcome.code != CURLE_OK) {
                outcome.error = _errorBuffer[0] ? std::string(_errorBuffer) : curl_easy_strerror(outcome.code);
            }
            break;
        }
        if (IsAbortRequested()) {
            outcome.end = End::Aborted;
            break;
        }
        if (std::chrono::steady_clock::now() - _lastActivity >= stallTimeout) {
            outcome.end = End::Stalled;
            break;
        }
        curl_multi_poll(_multi, nullptr, 0, static_cast<int>(slice.count()), nullptr);
    }
    curl_multi_remove_handle(_multi, _easy);
    return outcome;
}

void CurlSession::Abort() {
    _abort.store(true, std::memory_order_release);
    std::lock_guard lock(_wakeMutex);
    if (_multi) curl_multi_wakeup(_multi);
}

bool IsConnectionFailure(CURLcode code) {
    switch (code) {
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_FILESIZE_EXCEEDED:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_FAILED_INIT:
        case CURLE_BAD_FUNCTION_ARGUMENT:
            return false;
        default:
            return true;
    }
}

}  // namespace Engine
