/*
 * Turns a source and a target into one checked request and carries its outcome from the worker to
 * whoever polls. The constructor sorts the source into web or local; Send starts a worker that
 * runs the matching transfer and hands the Completion it returns to Finish. The threads meet in
 * the Shared block: the counters are relaxed atomics, good for display, while the error text and
 * the flags are plain fields that may be read only after Finish has published them.
 */
#include "engine/platform/WebRequest.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/core/EnumText.h"
#include "engine/core/Exceptions.h"
#include "engine/core/LoopWake.h"
#include "engine/platform/CurlSession.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Url.h"
#include "engine/platform/WebRequestParts.h"

// The request itself: what the source is, the worker, the progress and the result. The
// transfers are in WebRequestHttp.cpp (http and https) and WebRequestFileSource.cpp
// (files and packaged assets).

namespace Engine {

namespace {

constexpr EnumTexts<WebRequestResult, 5> kWebRequestResultTexts{{
    {WebRequestResult::InProgress, "InProgress"},
    {WebRequestResult::Success, "Success"},
    {WebRequestResult::ConnectionError, "ConnectionError"},
    {WebRequestResult::ProtocolError, "ProtocolError"},
    {WebRequestResult::DataProcessingError, "DataProcessingError"},
}};

}  // namespace

const char* ToString(WebRequestResult result) { return TextOf(kWebRequestResultTexts, result, "Unknown"); }

std::filesystem::path WebRequest::TemporaryPathFor(const std::filesystem::path& target) {
    // The suffix follows the full name, so "a.zip" and "a.txt" get different temporaries. Staying
    // in the target's folder keeps the later rename within one directory.
    return target.parent_path() / (target.filename().string() + ".part");
}

WebRequest::WebRequest(std::string source, std::filesystem::path target, WebRequestOptions options)
    : _source(std::move(source)),
      _target(std::move(target)),
      _options(std::move(options)),
      _shared(std::make_shared<Shared>()) {
    if (_source.empty()) throw ArgumentException("WebRequest: the source is empty");
    if (_target.empty() || !_target.has_filename()) {
        throw ArgumentException("WebRequest: the target must name a file: \"" + _target.string() + "\"");
    }
    if (_source.find('\0') != std::string::npos) throw ArgumentException("WebRequest: the source holds a NUL");
    if (Url::IsWebAddress(_source)) {
        _kind = SourceKind::Web;
    } else if (Url::IsFileUrl(_source)) {
        _kind = SourceKind::File;
        try {
            _localSource = Url::PathOfFileUrl(_source);
        } catch (const ArgumentException& e) {
            throw ArgumentException(std::string("WebRequest: ") + e.what());
        }
    } else if (Url::HasScheme(_source)) {
        throw ArgumentException("WebRequest: unsupported address (only http, https and files): " + _source);
    } else {
        _kind = SourceKind::File;
        _localSource = _source;
    }
    if (!_options.disk) _options.disk = DiskAccess::System();
    // The lower bound matters to the local copy too: with a buffer of 0 its read would return 0,
    // which it takes for the end of the file.
    _options.bufferSize =
        std::clamp<std::size_t>(_options.bufferSize, std::size_t{16} * 1024, std::size_t{8} * 1024 * 1024);
}

// The stop must be asked for first: the destructor of _work, which runs after this body, waits for
// the worker.
WebRequest::~WebRequest() { Abort(); }

void WebRequest::Send() {
    if (_sent) return;
    // Set before the start is tried, so a request whose worker could not start is not sent again.
    _sent = true;
    // Whoever shows the transfer's progress polls it: a still window keeps waking
    // while it runs, and at once when it ends.
    auto work = [this, polling = LoopWake::Polling()](const std::atomic<bool>&) {
        // The run has removed its ".part" file by the time it returns, so whoever sees
        // the request done finds the folder in its final state.
        Completion completion;
        // Whatever is thrown must still end in Finish; otherwise `done` would stay false and a
        // caller polling for the end would wait forever.
        try {
            completion = _kind == SourceKind::Web ? RunWeb() : RunFile();
        } catch (const std::exception& e) {
            completion = {WebRequestResult::DataProcessingError, e.what()};
        } catch (...) {
            completion = {WebRequestResult::DataProcessingError, "unexpected failure of the transfer"};
        }
        Finish(completion);
    };
    try {
        _work.Start(work, _options.startWorker);
    } catch (const std::exception& e) {
        // No worker took the job, so this thread may publish the result in its place.
        Completion failed{WebRequestResult::DataProcessingError,
                          std::string("the transfer could not be started: ") + e.what()};
        Finish(failed);
    }
}

void WebRequest::KeepPartialFiles(bool keep) {
    WebRequestParts::KeepingPartialFiles().store(keep, std::memory_order_release);
}

void WebRequest::Abort() {
    // RunFile looks at this flag between its copy steps. No result is written here: the worker
    // reports the abort itself, and a finished request keeps its result.
    _work.RequestStop();
    _session.AbortRunning();
}

float WebRequest::DownloadProgress() const {
    // Asked first because an empty file has an expected size of 0 and would otherwise show 0 even
    // when done.
    if (Result() == WebRequestResult::Success) return 1.0f;
    const std::int64_t expected = _shared->expected.load(std::memory_order_relaxed);
    if (expected <= 0) return 0.0f;
    const double fraction = static_cast<double>(DownloadedBytes()) / static_cast<double>(expected);
    // 3000 of 12000 bytes give 0.25. A local source that grows while it is copied can pass the
    // expected size, hence the clamp.
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

std::optional<std::uint64_t> WebRequest::ExpectedBytes() const {
    const std::int64_t expected = _shared->expected.load(std::memory_order_relaxed);
    // -1 stands for a size not known yet; 0 is a known size, that of an empty source.
    if (expected < 0) return std::nullopt;
    return static_cast<std::uint64_t>(expected);
}

std::optional<WebRequest::Completion> WebRequest::CheckDigest(Sha256* digest, const char* data) {
    // Without a digest nothing is compared, so a transfer must create one whenever expectedSha256
    // is set, as RunFile does.
    if (!digest) return std::nullopt;
    std::string actual = digest->FinishHex();
    // FinishHex writes lowercase, so lowering the expected text is enough to let "AB12..." match
    // "ab12...".
    if (!_options.expectedSha256.empty() && actual != Sha256::Normalized(_options.expectedSha256)) {
        Completion damaged{WebRequestResult::DataProcessingError,
                           fmt::format("the {} data is damaged: its SHA-256 is {}, expected {}", data, actual,
                                       Sha256::Normalized(_options.expectedSha256))};
        damaged.digestMismatch = true;
        return damaged;
    }
    _shared->sha256 = std::move(actual);
    return std::nullopt;
}

void WebRequest::Finish(Completion& completion) {
    _shared->error = std::move(completion.error);
    _shared->fileError = completion.fileError;
    _shared->digestMismatch = completion.digestMismatch;
    _shared->stalled = completion.stalled;
    // Comes after the plain fields: a reader that loads the result with acquire and finds it no
    // longer InProgress also sees the error and the flags.
    _shared->result.store(static_cast<int>(completion.result), std::memory_order_release);
    // Last, so that IsDone() being true implies a final Result().
    _shared->done.store(true, std::memory_order_release);
}

std::filesystem::path WebRequest::ResumeRecordPathFor(const std::filesystem::path& target) {
    return target.parent_path() / (target.filename().string() + ".part.json");
}

}  // namespace Engine
