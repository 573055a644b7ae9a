#pragma once
// One libcurl transfer run on the calling (worker) thread, shared by WebRequest and
// HttpClient so that both get the same safe settings: only http and https, also after
// a redirect; certificates and host names always checked; a connect timeout; a stall
// timeout measured from the last byte received; and an abort that other threads may
// ask for at any moment.
//
//   CurlSession session;
//   session.Configure(url, {connectTimeout, caBundle});
//   curl_easy_setopt(session.easy(), CURLOPT_NOBODY, 1L);
//   CurlSession::Outcome outcome = session.Run(stallTimeout);
//
// The callbacks of the easy handle run inside Run; they call NoteActivity() whenever
// data arrives, which restarts the stall timer.

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>

namespace Engine {

struct CurlSettings {
    std::chrono::milliseconds connectTimeout{30'000};
    // Extra certificate authorities to trust (PEM), besides none: empty means the
    // system's store. Verification itself is never switched off.
    std::filesystem::path caBundle;
};

class CurlSession {
public:
    enum class End { Finished, Aborted, Stalled };
    struct Outcome {
        End end = End::Finished;
        CURLcode code = CURLE_OK;
        std::string error;  // libcurl's text for `code`, empty on success
    };

    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    CURL* easy() const { return _easy; }
    void Configure(const std::string& url, const CurlSettings& settings);

    // Runs the transfer to its end. Worker thread.
    Outcome Run(std::chrono::milliseconds stallTimeout);

    // From the easy handle's callbacks: data arrived.
    void NoteActivity() { _lastActivity = std::chrono::steady_clock::now(); }

    // Thread-safe; Run ends with End::Aborted soon after.
    void Abort();
    bool IsAbortRequested() const { return _abort.load(std::memory_order_acquire); }

private:
    CURL* _easy = nullptr;
    CURLM* _multi = nullptr;
    std::mutex _wakeMutex;  // keeps _multi valid while Abort wakes it
    std::atomic<bool> _abort{false};
    std::chrono::steady_clock::time_point _lastActivity;
    char _errorBuffer[CURL_ERROR_SIZE] = {};
};

// Whether a libcurl failure means the peer could not be reached or the connection
// broke (as opposed to an answer the server gave or data that could not be stored).
bool IsConnectionFailure(CURLcode code);

}  // namespace Engine
