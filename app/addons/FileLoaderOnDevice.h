#pragma once
// Fetches one add-on file into the persistent-data folder: a download from a server or
// a copy out of the packaged assets, through the same Engine::WebRequest. It reports
// progress once a frame and classifies the outcome as a LoadResult. Owned by the
// AddonLoader, which starts the fetches and turns their results into messages.
//
//   LoadResult result = co_await fileLoader.BeginDownloadingAddon(url, onProgress, true);
//
// With `useCaching`, a stored copy counts as fetched only when the data folder's
// manifest says it came from the same address (and, when the record gives a SHA-256,
// its bytes have that digest) and its length equals the server's Content-Length (asked
// with a HEAD request); a size check that fails, or a server that refuses the HEAD or
// gives no length, means "size unknown" and the file is fetched again. When the size
// check cannot reach the server at all (refused, unreachable, unknown name, time-out),
// that copy is used as it is, at once and without retries (offline use), and one info
// line says so.
//
// Server downloads resume: a broken transfer keeps its partial file, and the next try
// continues it (see WebRequest). Transient failures (no connection, a connection reset
// or cut short, a 5xx answer) are tried again after the `retryDelays` (1 s, 2 s, 4 s),
// each try resuming where the last one stopped; a stall is tried again once (each one
// costs the whole stall timeout, so a stalled server alerts after two of them, not four); client errors (4xx), disk
// and access failures and a damaged file end the fetch at once. Only the last failure
// is logged, reported and returned. An abort during a wait ends the fetch on the next
// frame. A file whose SHA-256 is not the record's is never stored: FileDamaged.
// A file of a served catalogue that has mirrors (Addons::Mirrors) and whose record
// gives its SHA-256 is tried at each mirror in turn before a retry waits: on no
// connection, a 5xx or bytes of another digest the next address goes on at once, and
// each retry goes over them all again, the one that left a partial file first. The stored name is the last segment of
// the source's path and must be one safe file name; the transfer writes "NAME.part" and renames it over NAME only on
// success (see WebRequest), so a failed fetch never harms an earlier good copy.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/addons/AddonManifest.h"
#include "app/addons/LoadResult.h"
#include "app/addons/TransferSpeed.h"
#include "app/addons/TransferStatus.h"
#include "app/addons/sources/Mirrors.h"
#include "engine/core/Task.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/WebRequest.h"

class FileLoaderOnDevice {
public:
    using ProgressCallback = std::function<void(float)>;
    using StatusCallback = std::function<void(const TransferStatus&)>;

    // The transfer and size-check settings: timeouts, extra certificate authorities,
    // and the disk seam that tests use to make writes fail; the waits before each retry.
    struct Settings {
        Engine::WebRequestOptions transfer;
        Engine::HttpClientOptions sizeCheck;
        std::vector<std::chrono::milliseconds> retryDelays{std::chrono::seconds(1), std::chrono::seconds(2),
                                                           std::chrono::seconds(4)};
        // The least time between two status reports while bytes arrive.
        std::chrono::milliseconds statusInterval{250};
    };

    // What a fetch knows beyond the address: the record's SHA-256 (may be empty) and
    // who hears its status (may be empty).
    struct Extras {
        std::string expectedSha256;
        StatusCallback statusUpdate;
    };

    FileLoaderOnDevice();
    ~FileLoaderOnDevice();
    FileLoaderOnDevice(const FileLoaderOnDevice&) = delete;
    FileLoaderOnDevice& operator=(const FileLoaderOnDevice&) = delete;

    // True while a transfer request exists and is not done (false during the size check).
    bool IsAddonLoading() const { return _webRequest && !_webRequest->IsDone(); }
    // True from the start of BeginDownloadingAddon to its end, size check included.
    bool IsFetchRunning() const { return _isFetchRunning; }
    // True when the running fetch has been asked to stop and is only ending.
    bool IsAborting() const { return _isFetchRunning && _isAborted; }

    // Completes with the fetch's result. `progressUpdate` may be empty.
    Engine::Task<LoadResult> BeginDownloadingAddon(std::string pathToLoadFrom, ProgressCallback progressUpdate,
                                                   bool useCaching, Extras extras = {});

    // The SHA-256 of a file, computed on a worker thread; nullopt when it cannot be read
    // or the fetch was stopped meanwhile.
    Engine::Task<std::optional<std::string>> DigestOfFile(std::filesystem::path file);

    // Stops the running fetch: aborts its transfer or its size check, and marks the
    // abort so that the fetch ends with LoadResult::Abort. Without a running fetch it
    // does nothing, so a later fetch that fails is never taken for an abort.
    void AbortRequest();

    Settings& LoaderSettings() { return _settings; }
    const Settings& LoaderSettings() const { return _settings; }
    // The request of the latest transfer, kept after it ends; nullptr before the first.
    const Engine::WebRequest* RunningRequest() const { return _webRequest.get(); }

private:
    // One try of the transfer: its result, whether another try may help, and what to
    // log and report should it be the last.
    struct Attempt {
        LoadResult result = LoadResult::UnknownError;
        bool transient = false;
        bool stalled = false;  // nothing came for the stall timeout
        std::string kind;      // the request's result kind, "ProtocolError", ...
        std::string error;     // the request's error text
    };
    class DigestJob;

    // The server's size of the file; nullopt when it gives none, and `unreachable` when
    // the server could not be reached at all.
    struct ServerSize {
        std::optional<std::uint64_t> size;
        bool unreachable = false;
        std::string error;
    };
    Engine::Task<ServerSize> FileSizeFromUrl(std::string url);
    Engine::Task<LoadResult> Transfer(std::string url, std::filesystem::path target, ProgressCallback progressUpdate,
                                      bool fromServer, const Extras& extras);
    Engine::Task<Attempt> BeginDownloadingContent(std::string urlToDownloadFrom, std::filesystem::path pathToDownloadTo,
                                                  ProgressCallback progressUpdate, const Extras& extras);
    // One try at one address of the file (the catalogue's own or a mirror's), noted in `tries`.
    Engine::Task<Addons::MirrorTry> TryAddress(std::string address, std::filesystem::path target,
                                               ProgressCallback progressUpdate, const Extras& extras,
                                               std::map<std::string, Attempt>* tries);
    // Waits before the next try, telling the seconds left; false when stopped meanwhile.
    Engine::Task<bool> WaitBeforeRetry(std::chrono::milliseconds delay, const Extras& extras);

    std::unique_ptr<Engine::WebRequest> _webRequest;
    bool _isAborted = false;
    bool _isFetchRunning = false;
    std::unique_ptr<Engine::HttpClient> _sizeRequest;
    std::unique_ptr<DigestJob> _digestJob;
    std::shared_ptr<AddonManifest> _manifest;
    Settings _settings;
};
