#pragma once
// Downloads one source into one file on a worker thread. The source is an http or
// https address, a file:// URL, or a file path (a packaged asset); all of them go
// through the same request, with the same progress and the same results. The worker
// is a WorkerTask and publishes its progress as atomics; the main thread polls the
// request once a frame.
//
//   auto request = std::make_unique<WebRequest>(url, dataFolder / "castle.mcaddon");
//   request->Send();
//   while (request->Result() == WebRequestResult::InProgress) {
//       bar.SetValue(request->DownloadProgress());
//       co_await NextFrame();
//   }
//   if (request->Result() != WebRequestResult::Success) Log::Error("{}", request->Error());
//
// The data goes to "NAME.part" next to the target and is renamed over the target only
// after the whole transfer succeeded and the data is on the device (the folder is
// flushed after the rename), so a failed or aborted fetch, or a power cut, never
// leaves a partial file under the final name and never harms a copy that was there
// before; failure and abort remove the ".part" file. When the size is known (the response's
// Content-Length, or the source file's size), the free space of the target's folder is
// checked before the first byte is written.
//
// Resume (web sources, `resumable`): a transfer that fails for its connection or is
// aborted keeps its ".part" together with a sidecar "NAME.part.json" (the address, the
// total size, the server's ETag and Last-Modified, the bytes written), written as soon
// as the response's headers have come, so that also a killed program leaves one. The
// next transfer of the same address to the same target asks for the rest with
// "Range: bytes=N-" and "If-Range" (RFC 9110 13.1.5): the ETag when it is a strong
// one; the Last-Modified date only when no ETag came at all and the date is strong (the
// response's Date at least one second after it); never a weak ETag, never a date beside
// an ETag. A 206 whose Content-Range continues exactly where the file ends and whose
// validator is the one asked with is appended; a 200 starts over in the same file; a
// 416, a Content-Range that does not fit or a 206 under another ETag starts over with a
// second, plain request. A server that gives no strong validator is never resumed: its
// partial file is removed as before. The progress starts at the resumed fraction.
//
// Digest: the SHA-256 of the whole file is computed while the data is written (the
// resumed part is read once, before the request); Digest() tells it after a success.
// With `expectedSha256`, a file whose digest differs is removed, never renamed, and the
// request ends as DataProcessingError with DigestMismatch() true.
//
// Results: ConnectionError when the peer could not be reached, the connection broke
// (a body shorter than announced included), nothing arrived for the stall timeout,
// or Abort() was called; ProtocolError when the server answered with an error status
// or a local source does not exist; DataProcessingError when the data could not be
// stored (FileError() then holds the errno, ENOSPC when the folder has too little room).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/WorkerTask.h"
#include "engine/platform/CurlSessionSlot.h"
#include "engine/platform/DiskAccess.h"

namespace Engine {

class Sha256;

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// "InProgress", "Success", "ConnectionError", "ProtocolError", "DataProcessingError".
const char* ToString(WebRequestResult result);

struct WebRequestOptions {
    std::chrono::milliseconds connectTimeout{30'000};
    // A transfer that receives nothing for this long ends as ConnectionError.
    std::chrono::milliseconds stallTimeout{30'000};
    // Extra certificate authorities (PEM) to trust; empty: the system's store only.
    std::filesystem::path caBundle;
    // The file operations on the target side; nullptr: the real file system.
    std::shared_ptr<DiskAccess> disk;
    // How much a single receive may hand over, and the copy step of local sources.
    std::size_t bufferSize = 1024 * 1024;
    // Starts the worker thread; empty: a std::thread. Tests make it fail as a system
    // out of threads does (std::system_error).
    std::function<std::thread(std::function<void()>)> startWorker;
    // Keep a broken web transfer for a later one to continue (see above).
    bool resumable = false;
    // Compute the SHA-256 of the data (always done when expectedSha256 is given).
    bool computeSha256 = false;
    // 64 hex digits the data must have; empty: not checked.
    std::string expectedSha256;
};

class WebRequest {
public:
    // Throws ArgumentException for a source that is empty or names another scheme.
    WebRequest(std::string source, std::filesystem::path target, WebRequestOptions options = {});
    // Aborts a running transfer and waits for its worker, which removes the ".part". It
    // returns at once also during a name lookup that never answers (the lookup's
    // thread is left to end by itself).
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the worker; a second call does nothing. When no thread can be started the
    // request ends at once as DataProcessingError, so that nobody waits for it.
    void Send();
    // Thread-safe. A running transfer ends as ConnectionError "Request aborted"; one
    // that has ended keeps its result.
    void Abort();

    // For the end of the program by a signal: from now on, transfers that end without
    // their rename keep their ".part" file for a later fetch to resume (false: remove
    // them again, as tests need). Thread-safe.
    static void KeepPartialFiles(bool keep = true);

    bool IsDone() const { return _shared->done.load(std::memory_order_acquire); }
    WebRequestResult Result() const {
        return static_cast<WebRequestResult>(_shared->result.load(std::memory_order_acquire));
    }
    // 0 to 1; 0 while the size is unknown, 1 after a success.
    float DownloadProgress() const;
    std::uint64_t DownloadedBytes() const { return _shared->received.load(std::memory_order_relaxed); }
    std::optional<std::uint64_t> ExpectedBytes() const;
    // The reason of a failed request, e.g. "HTTP/1.1 404 Not Found"; empty otherwise.
    // Read it once IsDone() is true.
    const std::string& Error() const { return _shared->error; }
    // The errno of a failed operation on the target file, 0 when none failed.
    int FileError() const { return _shared->fileError; }
    // The bytes taken over from an earlier partial file (0 when the transfer started
    // from the beginning, also after a resume that had to start over).
    std::uint64_t ResumedBytes() const { return _shared->resumed.load(std::memory_order_relaxed); }
    // The data's SHA-256 (64 lowercase hex digits) after a success when it was computed;
    // empty otherwise. Read it once IsDone() is true.
    const std::string& Digest() const { return _shared->sha256; }
    // True when the data was complete but its digest was not the expected one.
    bool DigestMismatch() const { return _shared->digestMismatch; }
    // True when the transfer ended as ConnectionError because nothing came for the
    // stall timeout.
    bool Stalled() const { return _shared->stalled; }
    // The final HTTP status, 0 for local sources or when none came.
    long ResponseCode() const { return _shared->responseCode.load(std::memory_order_relaxed); }

    const std::string& source() const { return _source; }
    const std::filesystem::path& target() const { return _target; }

    // Where the data goes until the transfer has succeeded: "NAME.part" next to it.
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);
    // The resume sidecar of a partial file: "NAME.part.json".
    static std::filesystem::path ResumeRecordPathFor(const std::filesystem::path& target);

    // What a worker publishes; shared so that it is read safely to the very end.
    struct Shared {
        std::atomic<int> result{static_cast<int>(WebRequestResult::InProgress)};
        std::atomic<bool> done{false};
        std::atomic<std::uint64_t> received{0};
        std::atomic<std::int64_t> expected{-1};
        std::atomic<long> responseCode{0};
        std::atomic<std::uint64_t> resumed{0};
        // Written by the worker before `done` is set, read after.
        std::string error;
        int fileError = 0;
        std::string sha256;
        bool digestMismatch = false;
        bool stalled = false;
    };

private:
    enum class SourceKind { Web, File };

    struct Completion {
        WebRequestResult result = WebRequestResult::DataProcessingError;
        std::string error;
        int fileError = 0;
        bool digestMismatch = false;
        bool stalled = false;
    };
    Completion RunWeb();
    Completion RunFile();
    // The verdict on the complete data's digest, when one was computed: a completion
    // with DigestMismatch when it is not the expected one (`data` says what the data
    // is, "downloaded" or "copied"); nothing otherwise, and Digest() then tells it.
    std::optional<Completion> CheckDigest(Sha256* digest, const char* data);
    void Finish(Completion& completion);

    std::string _source;
    std::filesystem::path _localSource;
    SourceKind _kind;
    std::filesystem::path _target;
    WebRequestOptions _options;
    std::shared_ptr<Shared> _shared;
    CurlSessionSlot _session;  // the worker's running session, for Abort
    bool _sent = false;
    WorkerTask _work;  // last: its destructor waits for the worker, which uses the fields above
};

}  // namespace Engine
