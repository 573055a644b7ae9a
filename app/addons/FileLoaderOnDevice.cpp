/*
 * Carries out a fetch as a chain of coroutines: check the name, compare sizes if a copy is stored,
 * then transfer and classify the outcome. AbortRequest works from outside the chain: it cancels
 * whichever request exists and sets _isAborted, which the coroutines read when they resume. The
 * two requests are members so that it can reach them. _isFetchRunning must be cleared on each way
 * out, since AbortRequest relies on it.
 */
#include "app/addons/FileLoaderOnDevice.h"

#include <system_error>

#include "app/addons/AddonFileName.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Host.h"
#include "engine/core/Log.h"
#include "sdk/analytics/ErrorReporting.h"

namespace {

void ReportError(const std::exception& error, std::string_view where) {
    Analytics::ErrorReporting::Reporter()->ReportError(error, Analytics::ErrorReporting::StackTraceText(error, where));
}

}  // namespace

void FileLoaderOnDevice::AbortRequest() {
    if (!_isFetchRunning) return;
    if (_webRequest) _webRequest->Abort();
    if (_sizeRequest) _sizeRequest->Abort();
    // An aborted transfer looks like a lost connection, and an aborted size check like an unknown
    // size; this flag tells them apart.
    _isAborted = true;
}

Engine::Task<LoadResult> FileLoaderOnDevice::BeginDownloadingAddon(std::string pathToLoadFrom,
                                                                   ProgressCallback progressUpdate, bool useCaching) {
    // An abort that came too late to stop the previous fetch may have left this set; it must not
    // colour the new one.
    _isAborted = false;
    _isFetchRunning = true;
    LoadResult result = LoadResult::UnknownError;

    const std::string name = AddonFileName::LastPathSegment(pathToLoadFrom);
    if (!AddonFileName::IsSafe(name)) {
        Engine::Log::Error("FileLoaderOnDevice: refusing to store {:?} from {:?}: the name must be one file name", name,
                           pathToLoadFrom);
        _isFetchRunning = false;
        co_return LoadResult::UnknownError;
    }
    const std::filesystem::path folder = Engine::Host::Current().paths().persistentDataPath;
    const std::filesystem::path target = folder / name;

    std::error_code ignored;
    // Without a stored copy there is nothing to compare, so the HEAD request is skipped.
    if (useCaching && std::filesystem::exists(target, ignored)) {
        const std::optional<std::uint64_t> serverSize = co_await FileSizeFromUrl(pathToLoadFrom);
        // Must come before the size comparison: an aborted check returns no size, which would
        // otherwise lead straight into a download.
        if (_isAborted) {
            _isAborted = false;
            _isFetchRunning = false;
            co_return LoadResult::Abort;
        }
        std::error_code error;
        const std::uintmax_t length = std::filesystem::file_size(target, error);
        // With 1000 bytes stored, a server size of 1000 ends the fetch here, while 1200 or an
        // unknown size fetches the file again. Only lengths are compared, so changed content of
        // equal length counts as current.
        if (serverSize && !error && *serverSize == length) {
            _isFetchRunning = false;
            co_return LoadResult::Success;
        }
    }

    try {
        // The folder is the application's own; a first run may not have made it yet.
        std::filesystem::create_directories(folder, ignored);
        // Storage failures arrive as exceptions and the other outcomes as return values; the
        // handlers below turn the exceptions into results, with the general one last.
        result = co_await BeginDownloadingContent(pathToLoadFrom, target, std::move(progressUpdate));
    } catch (const Engine::IOException& e) {
        ReportError(e, "FileLoaderOnDevice.BeginDownloadingAddon");
        result = LoadResult::DiskIsFull;
    } catch (const Engine::UnauthorizedAccessException&) {
        // Refused access is an expected outcome with its own message, so it is not reported to
        // analytics.
        result = LoadResult::NoAccess;
    } catch (const std::exception& e) {
        ReportError(e, "FileLoaderOnDevice.BeginDownloadingAddon");
        result = LoadResult::UnknownError;
    }
    _isFetchRunning = false;
    co_return result;
}

// Gives an empty optional for any failure instead of throwing, so a failed check costs an extra
// download but not the fetch.
Engine::Task<std::optional<std::uint64_t>> FileLoaderOnDevice::FileSizeFromUrl(std::string url) {
    _sizeRequest = std::make_unique<Engine::HttpClient>(_settings.sizeCheck);
    std::optional<std::uint64_t> size;
    try {
        const Engine::HttpResponse response = co_await _sizeRequest->Head(url);
        // A refusal (405, 404, ...) describes an error page, not the file.
        if (response.statusCode >= 200 && response.statusCode < 300) {
            size = response.ContentLength();
        } else {
            Engine::Log::Warning("FileLoaderOnDevice: HEAD {} answered {}; the size is unknown", url,
                                 response.statusCode);
        }
    } catch (const std::exception& e) {
        // After an abort the failed request is expected and not worth a warning.
        if (!_isAborted) {
            Engine::Log::Warning("FileLoaderOnDevice: the size check failed ({}); the size is unknown", e.what());
        }
    }
    _sizeRequest.reset();
    co_return size;
}

Engine::Task<LoadResult> FileLoaderOnDevice::BeginDownloadingContent(std::string urlToDownloadFrom,
                                                                     std::filesystem::path pathToDownloadTo,
                                                                     ProgressCallback progressUpdate) {
    _webRequest = std::make_unique<Engine::WebRequest>(urlToDownloadFrom, pathToDownloadTo, _settings.transfer);
    _webRequest->Send();
    // Polls once per frame. The listener hears nothing after the request leaves InProgress, so it
    // must not wait for a final 1.0 to detect the end.
    while (_webRequest->Result() == Engine::WebRequestResult::InProgress) {
        if (progressUpdate) {
            // A faulty listener must not end the transfer or keep it running unseen.
            try {
                progressUpdate(_webRequest->DownloadProgress());
            } catch (...) {
                Engine::Log::CurrentException("AddonLoader.OnModProgressUpdate");
            }
        }
        co_await Engine::NextFrame();
    }
    const Engine::WebRequest& request = *_webRequest;
    const Engine::WebRequestResult kind = request.Result();
    if (kind == Engine::WebRequestResult::Success) co_return LoadResult::Success;
    // An abort ends up here too; the flag is read and cleared in one go to separate it from a real
    // connection failure.
    if (kind == Engine::WebRequestResult::ConnectionError) {
        const bool aborted = _isAborted;
        _isAborted = false;
        co_return aborted ? LoadResult::Abort : LoadResult::ConnectionError;
    }
    if (request.FileError() != 0) {
        // Storing the data failed: the I/O family (disk full, missing folder) or access
        // denied, classified by the caller.
        Engine::ThrowForErrno(request.FileError(), "storing " + pathToDownloadTo.string());
    }
    Engine::Log::Error("{} {}", Engine::ToString(kind), request.Error());
    Analytics::ErrorReporting::Reporter()->ReportError(request.Error(), Engine::ToString(kind));
    co_return LoadResult::UnknownError;
}
