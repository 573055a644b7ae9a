#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/CurlSession.h"
#include "engine/platform/FileBlockWriter.h"
#include "engine/platform/ResumeRecord.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Url.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebRequestParts.h"

// The web path of WebRequest: one http or https transfer into the ".part" file, with
// its resume sidecar, Range and If-Range, and the checks of each response's headers.

namespace Engine {

using WebRequestParts::ErrnoText;
using WebRequestParts::KeepingPartialFiles;
using WebRequestParts::NotEnoughSpaceText;
using WebRequestParts::PartFile;

namespace {

// Whether a Last-Modified is strong for a response of that Date (RFC 9110 8.8.2.2):
// both are dates and the Date is at least one second later.
bool IsStrongDate(const std::string& lastModified, const std::string& date) {
    if (lastModified.empty() || date.empty()) return false;
    const time_t modified = curl_getdate(lastModified.c_str(), nullptr);
    const time_t answered = curl_getdate(date.c_str(), nullptr);
    return modified != -1 && answered != -1 && answered - modified >= 1;
}

// Written atomically, so a reader finds the old record or the new one, never half of
// one. On the real file system, not the transfer's: the record is the transfer's own
// bookkeeping, not its data. A record that cannot be written costs a resume only.
void WriteResumeRecord(const std::filesystem::path& file, const ResumeRecord& record) {
    const nlohmann::json json = {{"address", record.address},
                                 {"totalSize", record.totalSize},
                                 {"etag", record.etag},
                                 {"lastModified", record.lastModified},
                                 {"lastModifiedStrong", record.lastModifiedStrong},
                                 {"bytesWritten", record.bytesWritten}};
    try {
        WriteFileAtomically(file, json.dump());
    } catch (const Exception&) {
        // The transfer goes on; a later one starts from the beginning.
    }
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// "bytes FIRST-LAST/TOTAL"; nullopt for anything else ("bytes */TOTAL" included).
struct ContentRange {
    std::uint64_t first = 0, last = 0, total = 0;
};
std::optional<ContentRange> ParseContentRange(std::string_view value) {
    auto number = [](std::string_view text) -> std::optional<std::uint64_t> {
        if (text.empty() || text.size() > 19) return std::nullopt;
        std::uint64_t n = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return n;
    };
    if (!Url::StartsWithNoCase(value, "bytes ")) return std::nullopt;
    value.remove_prefix(6);
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
    const auto first = number(value.substr(0, dash));
    const auto last = number(value.substr(dash + 1, slash - dash - 1));
    const auto total = number(value.substr(slash + 1));
    if (!first || !last || !total || *last < *first || *last >= *total) return std::nullopt;
    return ContentRange{*first, *last, *total};
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The state the libcurl callbacks of one web transfer share.
struct WebTransfer {
    CurlSession* session = nullptr;
    WebRequest::Shared* shared = nullptr;
    DiskAccess* disk = nullptr;
    FileBlockWriter* writer = nullptr;
    Sha256* digest = nullptr;
    int fd = -1;
    std::filesystem::path folder;
    int fileError = 0;
    std::string fileErrorText;
    std::string statusLine;
    long status = 0;

    // Resume: where the file ends (0: a plain request), what the sidecar knew, and what
    // this response says.
    bool resumable = false;
    std::filesystem::path recordPath;
    std::uint64_t offset = 0;
    std::uint64_t knownTotal = 0;
    ResumeRecord sent;  // the validators the Range was asked with
    ResumeRecord response;
    std::string date;
    std::string contentRange;
    bool startOver = false;     // the server's part does not continue the file
    bool hasValidator = false;  // this response can be resumed later

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<WebTransfer*>(user);
        const std::size_t length = size * count;
        t.session->NoteActivity();
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new response (the first, or one after a redirect): its own headers only.
            t.statusLine = std::string(line);
            const auto space = line.find(' ');
            t.status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
            t.response.etag.clear();
            t.response.lastModified.clear();
            t.date.clear();
            t.contentRange.clear();
            return length;
        }
        if (!line.empty()) {
            const auto colon = line.find(':');
            if (colon != std::string_view::npos) {
                const std::string_view name = line.substr(0, colon);
                const std::string_view value = Trimmed(line.substr(colon + 1));
                auto is = [&](std::string_view wanted) { return Url::EqualsNoCase(name, wanted); };
                if (is("etag")) t.response.etag = value;
                if (is("last-modified")) t.response.lastModified = value;
                if (is("date")) t.date = value;
                if (is("content-range")) t.contentRange = value;
            }
            return length;
        }
        // The end of one response's headers; after a redirect another follows.
        long status = 0;
        curl_easy_getinfo(t.session->easy(), CURLINFO_RESPONSE_CODE, &status);
        t.shared->responseCode.store(status, std::memory_order_relaxed);
        if (status < 200 || status >= 300) return length;
        curl_off_t contentLength = -1;
        curl_easy_getinfo(t.session->easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);

        std::uint64_t total = contentLength >= 0 ? static_cast<std::uint64_t>(contentLength) : 0;
        if (t.offset > 0 && status == 206) {
            const auto range = ParseContentRange(t.contentRange);
            // A part of another file (its validator differs from the one the range
            // was asked with) never continues this one, whatever its Content-Range.
            const bool sameFile = !t.sent.etag.empty() ? t.response.etag.empty() || t.response.etag == t.sent.etag
                                                       : t.response.lastModified.empty() ||
                                                             t.response.lastModified == t.sent.lastModified;
            const bool fits =
                sameFile && range && range->first == t.offset && range->last + 1 == range->total &&
                (t.knownTotal == 0 || range->total == t.knownTotal) &&
                (contentLength < 0 || static_cast<std::uint64_t>(contentLength) == range->total - t.offset);
            if (!fits) {
                t.startOver = true;
                return 0;  // ends this request; a plain one follows
            }
            total = range->total;
        } else if (t.offset > 0 || status == 206) {
            // A whole answer (200) to a range request: the file changed or the server
            // has no ranges. Nothing of the body is written yet, so the file starts over.
            if (status == 206) {
                t.startOver = true;
                return 0;
            }
            if (t.disk->TruncateAt(t.fd, 0) != 0) {
                t.fileError = errno;
                t.fileErrorText = "starting over: " + ErrnoText(t.fileError);
                return 0;
            }
            if (t.digest) t.digest->Reset();
            t.offset = 0;
            t.shared->resumed.store(0, std::memory_order_relaxed);
            t.shared->received.store(0, std::memory_order_relaxed);
        }
        const bool totalKnown = contentLength >= 0 || status == 206;
        if (totalKnown)
            t.shared->expected.store(static_cast<std::int64_t>(total), std::memory_order_relaxed);
        else
            t.shared->expected.store(-1, std::memory_order_relaxed);
        if (totalKnown) {
            const std::uint64_t needed = total - t.offset;
            const auto available = t.disk->AvailableBytes(t.folder);
            if (available && *available < needed) {
                t.fileError = ENOSPC;
                t.fileErrorText = NotEnoughSpaceText(t.folder, needed, *available);
                return 0;  // ends the transfer before any byte of the body is written
            }
        }
        if (t.resumable) {
            t.response.lastModifiedStrong = IsStrongDate(t.response.lastModified, t.date);
            t.hasValidator = t.response.HasValidator();
            t.response.totalSize = totalKnown ? total : 0;
            t.response.bytesWritten = t.offset;
            if (t.hasValidator)
                WriteResumeRecord(t.recordPath, t.response);
            else
                RemoveQuietly(t.recordPath);
        }
        return length;
    }

    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<WebTransfer*>(user);
        const std::size_t length = size * count;
        t.session->NoteActivity();
        // False once a write failed: the transfer stops, and Finish tells the errno.
        if (!t.writer->Put(data, length)) return 0;
        t.shared->received.fetch_add(length, std::memory_order_relaxed);
        return length;
    }
};

}  // namespace

WebRequest::Completion WebRequest::RunWeb() {
    DiskAccess& disk = *_options.disk;
    const std::filesystem::path partPath = TemporaryPathFor(_target);
    const std::filesystem::path recordPath = ResumeRecordPathFor(_target);
    const bool resumable = _options.resumable;
    const bool hashing = _options.computeSha256 || !_options.expectedSha256.empty();

    // What an earlier transfer of the same address left to continue.
    std::uint64_t offset = 0;
    std::uint64_t knownTotal = 0;
    std::string ifRange;
    ResumeRecord sent;
    if (resumable) {
        const ResumeRecordRead found = ReadResumeRecord(recordPath);
        if (!found.unreadable.empty()) {
            // Nothing tells what the part holds: neither is kept.
            Log::Warning("{}; removed with {}", found.unreadable, partPath.string());
            RemoveQuietly(partPath);
        }
        const auto& record = found.record;
        std::error_code error;
        const std::uintmax_t partLength =
            std::filesystem::is_regular_file(partPath, error) ? std::filesystem::file_size(partPath, error) : 0;
        if (record && !error && record->address == _source && record->HasValidator() && partLength > 0 &&
            (record->totalSize == 0 || partLength < record->totalSize)) {
            offset = partLength;
            knownTotal = record->totalSize;
            ifRange = record->IfRange();
            sent = *record;
        } else {
            RemoveQuietly(recordPath);
        }
    }

    PartFile part(disk, _target);
    if (!(offset > 0 ? part.OpenForResuming() : part.Open())) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error), error};
    }
    std::optional<Engine::Sha256> digest;
    if (hashing) digest.emplace();
    if (offset > 0) {
        // The digest covers the whole file: the part already there is read once.
        if ((digest && !Engine::Sha256::FeedPrefix(*digest, partPath, offset, disk, &_work.StopFlag())) ||
            disk.TruncateAt(part.fd(), offset) != 0) {
            if (_work.StopRequested()) {
                part.KeepForResume();
                return Completion{WebRequestResult::ConnectionError, "Request aborted"};
            }
            offset = 0;
            if (digest) digest->Reset();
            if (disk.TruncateAt(part.fd(), 0) != 0) {
                const int error = errno;
                return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error),
                                  error};
            }
        }
    }

    for (int attempt = 0;; ++attempt) {
        _shared->resumed.store(offset, std::memory_order_relaxed);
        _shared->received.store(offset, std::memory_order_relaxed);
        _shared->expected.store(offset > 0 && knownTotal > 0 ? static_cast<std::int64_t>(knownTotal) : -1,
                                std::memory_order_relaxed);

        CurlSession session;
        const auto held = _session.Hold(session, _work.StopFlag());

        FileBlockWriter writer(disk, part.fd(), digest ? &*digest : nullptr);
        WebTransfer transfer;
        transfer.session = &session;
        transfer.shared = _shared.get();
        transfer.disk = &disk;
        transfer.writer = &writer;
        transfer.digest = digest ? &*digest : nullptr;
        transfer.fd = part.fd();
        transfer.folder = _target.parent_path().empty() ? std::filesystem::path(".") : _target.parent_path();
        transfer.resumable = resumable;
        transfer.recordPath = recordPath;
        transfer.offset = offset;
        transfer.knownTotal = knownTotal;
        transfer.sent = sent;
        transfer.response.address = _source;

        session.Configure(_source, CurlSettings{_options.connectTimeout, _options.caBundle});
        CURL* easy = session.easy();
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // An error status ends the transfer before its body is written anywhere.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(_options.bufferSize));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebTransfer::OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        struct HeaderList {
            curl_slist* list = nullptr;
            ~HeaderList() { curl_slist_free_all(list); }
        } headers;
        if (offset > 0) {
            headers.list = curl_slist_append(headers.list, fmt::format("Range: bytes={}-", offset).c_str());
            headers.list = curl_slist_append(headers.list, ("If-Range: " + ifRange).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
        }

        const CurlSession::Outcome outcome = session.Run(_options.stallTimeout);
        const bool failed = outcome.end != CurlSession::End::Finished || outcome.code != CURLE_OK;
        // A range that does not fit the file (416, or a part that does not continue it)
        // is asked again without a range, once.
        const bool rangeRefused = offset > 0 && (transfer.startOver || transfer.status == 416);
        if (rangeRefused && attempt == 0 && outcome.end == CurlSession::End::Finished) {
            writer.Cancel();
            writer.Finish();
            offset = 0;
            knownTotal = 0;
            if (digest) digest->Reset();
            RemoveQuietly(recordPath);
            if (disk.TruncateAt(part.fd(), 0) != 0) {
                const int error = errno;
                return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error),
                                  error};
            }
            continue;
        }

        // Everything received is on disk (or failed) before the result is decided. A
        // broken transfer keeps what it wrote when a later one can continue it (or the
        // program is ending); otherwise its data is dropped.
        const bool keepForResume =
            failed && transfer.fileError == 0 &&
            ((resumable && transfer.hasValidator) || KeepingPartialFiles().load(std::memory_order_acquire));
        if (failed && !keepForResume) writer.Cancel();
        int writeError = writer.Finish();
        if (writeError == ECANCELED) writeError = 0;
        if (keepForResume && writeError == 0 && DownloadedBytes() > 0) {
            part.KeepForResume();
            if (resumable && transfer.hasValidator) {
                transfer.response.bytesWritten = DownloadedBytes();
                WriteResumeRecord(recordPath, transfer.response);
            }
        } else if (failed || writeError != 0) {
            RemoveQuietly(recordPath);
        }

        if (outcome.end == CurlSession::End::Aborted) {
            return Completion{WebRequestResult::ConnectionError, "Request aborted"};
        }
        if (outcome.end == CurlSession::End::Stalled) {
            Completion stalled{WebRequestResult::ConnectionError,
                               fmt::format("no data received for {} ms", _options.stallTimeout.count())};
            stalled.stalled = true;
            return stalled;
        }
        if (transfer.fileError != 0) {
            return Completion{WebRequestResult::DataProcessingError, transfer.fileErrorText, transfer.fileError};
        }
        if (writeError != 0) {
            return Completion{WebRequestResult::DataProcessingError,
                              "writing the downloaded data: " + ErrnoText(writeError), writeError};
        }
        switch (outcome.code) {
            case CURLE_OK:
                break;
            case CURLE_HTTP_RETURNED_ERROR:
                return Completion{WebRequestResult::ProtocolError,
                                  transfer.statusLine.empty() ? outcome.error : transfer.statusLine};
            case CURLE_URL_MALFORMAT:
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_TOO_MANY_REDIRECTS:
            case CURLE_WEIRD_SERVER_REPLY:
            case CURLE_REMOTE_FILE_NOT_FOUND:
                return Completion{WebRequestResult::ProtocolError, outcome.error};
            default:
                return Completion{IsConnectionFailure(outcome.code) ? WebRequestResult::ConnectionError
                                                                    : WebRequestResult::DataProcessingError,
                                  outcome.error};
        }
        break;
    }

    RemoveQuietly(recordPath);
    if (auto damaged = CheckDigest(digest ? &*digest : nullptr, "downloaded")) return *damaged;
    if (!part.Commit()) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, part.FailedFile().string() + ": " + ErrnoText(error),
                          error};
    }
    const std::uint64_t received = DownloadedBytes();
    _shared->expected.store(static_cast<std::int64_t>(received), std::memory_order_relaxed);
    return Completion{WebRequestResult::Success, {}};
}

}  // namespace Engine
