#include "app/addons/FileLoaderOnDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <system_error>

#include "app/addons/AddonFileName.h"
#include "app/addons/sources/Mirrors.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerTask.h"
#include "engine/host/Host.h"
#include "engine/platform/ResumeRecord.h"
#include "engine/platform/Sha256.h"
#include "sdk/analytics/ErrorReporting.h"

namespace {

void ReportError(const std::exception& error, std::string_view where) {
    Analytics::ErrorReporting::Reporter()->ReportError(error, Analytics::ErrorReporting::StackTraceText(error, where));
}

std::int64_t SecondsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The digest of a stored file, on a worker; stopping or destroying the job stops the
// reading and waits for the worker, so it never outlives its loader.
class FileLoaderOnDevice::DigestJob {
public:
    explicit DigestJob(std::filesystem::path file) {
        _work.Start([result = _result, file = std::move(file)](const std::atomic<bool>& stop) {
            *result = Engine::Sha256::OfFile(file, nullptr, &stop);
        });
    }
    void Stop() { _work.RequestStop(); }
    // Resumes on the main loop once the digest is known (or the reading stopped).
    Engine::ConditionAwaiter Finished() const { return _work.Finished(); }
    // Read once Finished() has resumed.
    const std::optional<std::string>& Result() const { return *_result; }

private:
    std::shared_ptr<std::optional<std::string>> _result = std::make_shared<std::optional<std::string>>();
    Engine::WorkerTask _work;  // last: its destructor waits for the worker
};

FileLoaderOnDevice::FileLoaderOnDevice() = default;
FileLoaderOnDevice::~FileLoaderOnDevice() = default;

void FileLoaderOnDevice::AbortRequest() {
    if (!_isFetchRunning) return;
    if (_webRequest) _webRequest->Abort();
    if (_sizeRequest) _sizeRequest->Abort();
    if (_digestJob) _digestJob->Stop();
    _isAborted = true;
}

Engine::Task<std::optional<std::string>> FileLoaderOnDevice::DigestOfFile(std::filesystem::path file) {
    _digestJob = std::make_unique<DigestJob>(std::move(file));
    auto finished = _digestJob->Finished();
    co_await finished;
    std::optional<std::string> result = _digestJob->Result();
    _digestJob.reset();
    co_return result;
}

Engine::Task<LoadResult> FileLoaderOnDevice::BeginDownloadingAddon(std::string pathToLoadFrom,
                                                                   ProgressCallback progressUpdate, bool useCaching,
                                                                   Extras extras) {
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
    _manifest = AddonManifest::ForFolder(folder);
    auto aborted = [this] {
        if (!_isAborted) return false;
        _isAborted = false;
        _isFetchRunning = false;
        return true;
    };

    std::error_code ignored;
    if (useCaching && std::filesystem::exists(target, ignored)) {
        // Only a copy known to come from this very address is taken: two records whose
        // files share a name and a length must never get each other's bytes.
        if (!_manifest->IsCopyOf(name, pathToLoadFrom, extras.expectedSha256)) {
            Engine::Log::Info("FileLoaderOnDevice: the stored {} is not known to come from {}; fetching it again", name,
                              pathToLoadFrom);
        } else {
            const ServerSize server = co_await FileSizeFromUrl(pathToLoadFrom);
            if (aborted()) co_return LoadResult::Abort;
            std::error_code error;
            const std::uintmax_t length = std::filesystem::file_size(target, error);
            if ((server.unreachable || (server.size && *server.size == length)) && !error) {
                bool good = true;
                if (!extras.expectedSha256.empty()) {
                    // The bytes themselves are checked, not the manifest's word for them.
                    const std::optional<std::string> digest = co_await DigestOfFile(target);
                    if (aborted()) co_return LoadResult::Abort;
                    good = digest && *digest == Engine::Sha256::Normalized(extras.expectedSha256);
                    if (!good) {
                        Engine::Log::Warning(
                            "FileLoaderOnDevice: the stored {} does not have the catalogue's SHA-256; "
                            "fetching it again",
                            name);
                        _manifest->Forget(name);
                    }
                }
                if (good) {
                    if (server.unreachable) {
                        Engine::Log::Info("FileLoaderOnDevice: the server cannot be reached ({}); using the stored {}",
                                          server.error, name);
                    }
                    _isFetchRunning = false;
                    co_return LoadResult::Success;
                }
            }
        }
    }

    try {
        // The folder is the application's own; a first run may not have made it yet.
        std::filesystem::create_directories(folder, ignored);
        result = co_await Transfer(pathToLoadFrom, target, std::move(progressUpdate), useCaching, extras);
    } catch (const Engine::IOException& e) {
        ReportError(e, "FileLoaderOnDevice.BeginDownloadingAddon");
        result = LoadResult::DiskIsFull;
    } catch (const Engine::UnauthorizedAccessException&) {
        result = LoadResult::NoAccess;
    } catch (const std::exception& e) {
        ReportError(e, "FileLoaderOnDevice.BeginDownloadingAddon");
        result = LoadResult::UnknownError;
    }
    _isFetchRunning = false;
    co_return result;
}

Engine::Task<LoadResult> FileLoaderOnDevice::Transfer(std::string url, std::filesystem::path target,
                                                      ProgressCallback progressUpdate, bool fromServer,
                                                      const Extras& extras) {
    // A server's file may come from its catalogue's mirrors when the catalogue gives
    // its SHA-256: nothing else would tell a mirror's other bytes.
    const std::shared_ptr<Addons::Mirrors> mirrors = fromServer ? Addons::Mirrors::For(url) : nullptr;
    std::vector<std::string> addresses =
        mirrors ? mirrors->AddressesFor(url, extras.expectedSha256.empty() ? Addons::Mirrors::Pinned::No
                                                                           : Addons::Mirrors::Pinned::ByDigest)
                : std::vector<std::string>{url};
    int stalls = 0;
    for (std::size_t attempt = 0;; ++attempt) {
        // The address that left a partial file goes first, so that its part is continued;
        // any other starts over (a part is never spliced across two servers).
        const Engine::ResumeRecordRead left = Engine::ReadResumeRecord(Engine::WebRequest::ResumeRecordPathFor(target));
        if (auto it =
                left.record ? std::find(addresses.begin(), addresses.end(), left.record->address) : addresses.end();
            it != addresses.end())
            std::rotate(addresses.begin(), it, it + 1);
        std::map<std::string, Attempt> tries;
        Addons::FetchOne one = [this, &target, &progressUpdate, &extras, &tries](const std::string& address) {
            return TryAddress(address, target, progressUpdate, extras, &tries);
        };
        const Addons::MirrorTry tried =
            co_await Addons::TryInTurn(mirrors, addresses, target.filename().string(), std::move(one));
        for (const auto& [address, each] : tries) stalls += each.stalled ? 1 : 0;
        const Attempt outcome = tries.at(tried.address);
        if (outcome.result == LoadResult::Success) {
            const Engine::WebRequest& request = *_webRequest;
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(target, error);
            if (!error) {
                const std::string name = target.filename().string();
                _manifest->Record(
                    {name, size, request.Digest(), fromServer ? url : std::string(), SecondsSinceEpoch()});
                // Not hashed on its way: the digest of the stored copy comes after "ready", off the main thread.
                if (request.Digest().empty()) _manifest->DigestLater(name);
            }
            co_return LoadResult::Success;
        }
        if (outcome.result == LoadResult::Abort) co_return LoadResult::Abort;
        const bool last = !outcome.transient || attempt >= _settings.retryDelays.size() || stalls > 1;
        if (last) {
            // Only the failure that ends the fetch is told.
            if (!outcome.kind.empty()) {
                Engine::Log::Error("{} {}", outcome.kind, outcome.error);
                Analytics::ErrorReporting::Reporter()->ReportError(outcome.error, outcome.kind);
            }
            co_return outcome.result;
        }
        Engine::Log::Info("FileLoaderOnDevice: {} ({}); trying again in {} ms",
                          outcome.kind.empty() ? "no connection" : outcome.kind, outcome.error,
                          _settings.retryDelays[attempt].count());
        if (!co_await WaitBeforeRetry(_settings.retryDelays[attempt], extras)) co_return LoadResult::Abort;
    }
}

Engine::Task<Addons::MirrorTry> FileLoaderOnDevice::TryAddress(std::string address, std::filesystem::path target,
                                                               ProgressCallback progressUpdate, const Extras& extras,
                                                               std::map<std::string, Attempt>* tries) {
    const Attempt attempt =
        co_await BeginDownloadingContent(address, std::move(target), std::move(progressUpdate), extras);
    (*tries)[address] = attempt;
    Addons::MirrorTry tried;
    tried.why = attempt.error;
    if (attempt.result == LoadResult::Success) {
        tried.result = Addons::MirrorResult::Served;
    } else if (attempt.result == LoadResult::Abort) {
        tried.result = Addons::MirrorResult::Aborted;
    } else if (attempt.result == LoadResult::FileDamaged) {
        tried.result = Addons::MirrorResult::WrongBytes;
    } else if (attempt.transient) {
        tried.result = attempt.result == LoadResult::ConnectionError ? Addons::MirrorResult::Unreachable
                                                                     : Addons::MirrorResult::ServerError;
    } else {
        tried.result = Addons::MirrorResult::Refused;
    }
    co_return tried;
}

Engine::Task<bool> FileLoaderOnDevice::WaitBeforeRetry(std::chrono::milliseconds delay, const Extras& extras) {
    const Engine::Clock& clock = Engine::Host::Current().clock();
    const Engine::TimePoint due = clock.Now() + delay;
    int shown = -1;
    for (;;) {
        // The abort is heard on the frame after it, not when the wait would have ended.
        if (_isAborted) {
            _isAborted = false;
            co_return false;
        }
        const Engine::Duration left = due - clock.Now();
        if (left <= Engine::Duration::zero()) co_return true;
        const int seconds = static_cast<int>(std::ceil(std::chrono::duration<double>(left).count()));
        if (seconds != shown && extras.statusUpdate) {
            shown = seconds;
            TransferStatus status;
            if (_webRequest) {
                status.DoneBytes = _webRequest->DownloadedBytes();
                status.TotalBytes = _webRequest->ExpectedBytes();
            }
            status.RetryInSeconds = seconds;
            Engine::Guarded("AddonLoader.OnModTransferStatus", [&] { extras.statusUpdate(status); });
        }
        co_await Engine::NextFrame();
    }
}

Engine::Task<FileLoaderOnDevice::ServerSize> FileLoaderOnDevice::FileSizeFromUrl(std::string url) {
    _sizeRequest = std::make_unique<Engine::HttpClient>(_settings.sizeCheck);
    ServerSize size;
    try {
        const Engine::HttpResponse response = co_await _sizeRequest->Head(url);
        // A refusal (405, 404, ...) describes an error page, not the file.
        if (response.statusCode >= 200 && response.statusCode < 300) {
            size.size = response.ContentLength();
        } else {
            Engine::Log::Warning("FileLoaderOnDevice: HEAD {} answered {}; the size is unknown", url,
                                 response.statusCode);
        }
    } catch (const Engine::HttpUnreachableException& e) {
        // Offline: the caller decides, and tells it once.
        size.unreachable = !_isAborted;
        size.error = e.what();
    } catch (const std::exception& e) {
        if (!_isAborted) {
            Engine::Log::Warning("FileLoaderOnDevice: the size check failed ({}); the size is unknown", e.what());
        }
    }
    _sizeRequest.reset();
    co_return size;
}

Engine::Task<FileLoaderOnDevice::Attempt> FileLoaderOnDevice::BeginDownloadingContent(
    std::string urlToDownloadFrom, std::filesystem::path pathToDownloadTo, ProgressCallback progressUpdate,
    const Extras& extras) {
    Engine::WebRequestOptions options = _settings.transfer;
    options.resumable = true;  // local sources ignore it
    // The digest is worked out on the way only to be checked: without the catalogue's,
    // nothing would compare it, and on a fast disk it would be the slowest part of the
    // fetch. The manifest gets the copy's digest afterwards (AddonManifest::DigestLater).
    options.expectedSha256 = extras.expectedSha256;
    _webRequest = std::make_unique<Engine::WebRequest>(urlToDownloadFrom, pathToDownloadTo, options);
    _webRequest->Send();
    const Engine::Clock& clock = Engine::Host::Current().clock();
    TransferSpeed speed;
    std::optional<Engine::TimePoint> lastStatus;
    while (_webRequest->Result() == Engine::WebRequestResult::InProgress) {
        if (progressUpdate) {
            // A faulty listener must not end the transfer or keep it running unseen.
            Engine::Guarded("AddonLoader.OnModProgressUpdate",
                            [&] { progressUpdate(_webRequest->DownloadProgress()); });
        }
        const Engine::TimePoint now = clock.Now();
        const std::uint64_t done = _webRequest->DownloadedBytes();
        // The bytes taken over from an earlier try are no part of this one's speed.
        speed.Add(now, done - std::min(done, _webRequest->ResumedBytes()));
        if (extras.statusUpdate && (!lastStatus || now - *lastStatus >= _settings.statusInterval)) {
            lastStatus = now;
            TransferStatus status;
            status.DoneBytes = done;
            status.TotalBytes = _webRequest->ExpectedBytes();
            status.BytesPerSecond = speed.BytesPerSecond();
            if (status.TotalBytes && status.BytesPerSecond && *status.BytesPerSecond > 0) {
                status.SecondsLeft = static_cast<double>(*status.TotalBytes - std::min(*status.TotalBytes, done)) /
                                     *status.BytesPerSecond;
            }
            Engine::Guarded("AddonLoader.OnModTransferStatus", [&] { extras.statusUpdate(status); });
        }
        co_await Engine::NextFrame();
    }
    const Engine::WebRequest& request = *_webRequest;
    const Engine::WebRequestResult kind = request.Result();
    Attempt attempt;
    if (kind == Engine::WebRequestResult::Success) {
        attempt.result = LoadResult::Success;
        co_return attempt;
    }
    if (kind == Engine::WebRequestResult::ConnectionError) {
        const bool aborted = _isAborted;
        _isAborted = false;
        attempt.result = aborted ? LoadResult::Abort : LoadResult::ConnectionError;
        attempt.transient = !aborted;
        attempt.stalled = !aborted && request.Stalled();
        attempt.error = request.Error();
        co_return attempt;
    }
    if (_isAborted) {
        // Stopped while the request failed otherwise: the user left, nothing to tell.
        _isAborted = false;
        attempt.result = LoadResult::Abort;
        co_return attempt;
    }
    if (request.FileError() != 0) {
        // Storing the data failed: the I/O family (disk full, missing folder) or access
        // denied, classified by the caller.
        Engine::ThrowForErrno(request.FileError(), "storing " + pathToDownloadTo.string());
    }
    attempt.kind = Engine::ToString(kind);
    attempt.error = request.Error();
    if (request.DigestMismatch()) {
        attempt.result = LoadResult::FileDamaged;
        co_return attempt;
    }
    attempt.result = LoadResult::UnknownError;
    // A server error may pass; a refusal of the request (4xx) will not.
    attempt.transient = kind == Engine::WebRequestResult::ProtocolError && request.ResponseCode() >= 500;
    co_return attempt;
}
