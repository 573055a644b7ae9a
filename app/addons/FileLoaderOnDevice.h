#pragma once
// Fetches one add-on file into the persistent-data folder: a download from a server or
// a copy out of the packaged assets, through the same Engine::WebRequest. It reports
// progress once a frame and classifies the outcome as a LoadResult. Owned by the
// AddonLoader, which starts the fetches and turns their results into messages.
//
//   LoadResult result = co_await fileLoader.BeginDownloadingAddon(url, onProgress, true);
//
// With `useCaching`, a stored copy whose length equals the server's Content-Length
// (asked with a HEAD request) counts as fetched; a size check that fails, or a server
// that refuses the HEAD or gives no length, means "size unknown" and the file is
// fetched again. The stored name is the last segment of the source's path and must be
// one safe file name; the transfer writes "NAME.part" and renames it over NAME only on
// success (see WebRequest), so a failed fetch never harms an earlier good copy.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/addons/LoadResult.h"
#include "engine/core/Task.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/WebRequest.h"

class FileLoaderOnDevice {
public:
    using ProgressCallback = std::function<void(float)>;

    // The transfer and size-check settings: timeouts, extra certificate authorities,
    // and the disk seam that tests use to make writes fail.
    struct Settings {
        Engine::WebRequestOptions transfer;
        Engine::HttpClientOptions sizeCheck;
    };

    FileLoaderOnDevice() = default;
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
                                                   bool useCaching);

    // Stops the running fetch: aborts its transfer or its size check, and marks the
    // abort so that the fetch ends with LoadResult::Abort. Without a running fetch it
    // does nothing, so a later fetch that fails is never taken for an abort.
    void AbortRequest();

    Settings& settings() { return _settings; }
    const Settings& settings() const { return _settings; }
    // The request of the latest transfer, kept after it ends; nullptr before the first.
    const Engine::WebRequest* webRequest() const { return _webRequest.get(); }

private:
    Engine::Task<std::optional<std::uint64_t>> FileSizeFromUrl(std::string url);
    Engine::Task<LoadResult> BeginDownloadingContent(std::string urlToDownloadFrom,
                                                     std::filesystem::path pathToDownloadTo,
                                                     ProgressCallback progressUpdate);

    std::unique_ptr<Engine::WebRequest> _webRequest;
    bool _isAborted = false;
    bool _isFetchRunning = false;
    std::unique_ptr<Engine::HttpClient> _sizeRequest;
    Settings _settings;
};
