#include "engine/platform/WebRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/platform/CurlSession.h"
#include "engine/platform/FileBlockWriter.h"
#include "engine/platform/Sha256.h"

namespace Engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// "scheme://" at the start, with a scheme of letters, digits, '+', '-' or '.'.
bool HasScheme(std::string_view text) {
    const auto colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file:// URL ("file:///a%20b" → "/a b").
std::filesystem::path PathOfFileUrl(const std::string& url) {
    std::string_view rest = std::string_view(url).substr(std::strlen("file://"));
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(std::strlen("localhost"));
    if (rest.empty() || rest.front() != '/') {
        throw ArgumentException("WebRequest: a file URL must name an absolute path on this machine: " + url);
    }
    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            const char c = static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            if (c == '\0') throw ArgumentException("WebRequest: a file URL may not hold a NUL: " + url);
            decoded.push_back(c);
            i += 2;
        } else {
            decoded.push_back(rest[i]);
        }
    }
    return decoded;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes all of `size` bytes; false with errno set when the disk refuses.
bool WriteAll(DiskAccess& disk, int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const long long written = disk.Write(fd, data, size);
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string NotEnoughSpaceText(const std::filesystem::path& folder, std::uint64_t needed, std::uint64_t available) {
    return fmt::format("{}: not enough free space: {} bytes needed, {} available ({})", folder.string(), needed,
                       available, ErrnoText(ENOSPC));
}

std::atomic<bool>& KeepingPartialFiles() {
    static std::atomic<bool> keeping{false};
    return keeping;
}

// Owns the descriptor of the ".part" file and removes the file unless the transfer
// reaches its rename (or the program is ending and keeps it for a resume).
class PartFile {
public:
    PartFile(DiskAccess& disk, std::filesystem::path path) : _disk(disk), _path(std::move(path)) {}
    ~PartFile() {
        Close();
        if (_created && !_kept && !KeepingPartialFiles().load(std::memory_order_acquire)) ::unlink(_path.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool Open() {
        _fd = _disk.OpenForWriting(_path);
        _created = _fd >= 0;
        return _created;
    }
    // Opens the partial file an earlier transfer left, without cutting it.
    bool OpenForResuming() {
        _fd = _disk.OpenForResuming(_path);
        _created = _fd >= 0;
        return _created;
    }
    // Leaves the file in place for a later transfer to continue.
    void KeepForResume() { _kept = true; }
    int fd() const { return _fd; }
    // Puts the data on the device, so that a power cut after the rename can never
    // leave a short or empty add-on under the final name; false with errno set.
    bool Sync() { return _fd >= 0 && _disk.Sync(_fd) == 0; }
    // Closes the file; false with errno set when the last data could not be stored.
    bool Close() {
        if (_fd < 0) return true;
        const int result = ::close(std::exchange(_fd, -1));
        return result == 0 || errno == EINTR;
    }
    // Renames the file over `target`, then flushes the folder so that the new name
    // itself survives a power cut. A folder that cannot be flushed is not an error of
    // the transfer: the data is safe, only the name may come back as before.
    bool RenameTo(const std::filesystem::path& target) {
        if (_disk.Rename(_path, target) != 0) return false;
        _kept = true;
        const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
        _disk.SyncFolder(folder);
        return true;
    }

private:
    DiskAccess& _disk;
    std::filesystem::path _path;
    int _fd = -1;
    bool _created = false;
    bool _kept = false;
};

class SourceFile {
public:
    explicit SourceFile(int fd) : _fd(fd) {}
    ~SourceFile() {
        if (_fd >= 0) ::close(_fd);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    int fd() const { return _fd; }

private:
    int _fd;
};

}  // namespace

const char* ToString(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

std::filesystem::path WebRequest::TemporaryPathFor(const std::filesystem::path& target) {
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
    if (StartsWithNoCase(_source, "http://") || StartsWithNoCase(_source, "https://")) {
        _kind = SourceKind::Web;
    } else if (StartsWithNoCase(_source, "file://")) {
        _kind = SourceKind::File;
        _localSource = PathOfFileUrl(_source);
    } else if (HasScheme(_source)) {
        throw ArgumentException("WebRequest: unsupported address (only http, https and files): " + _source);
    } else {
        _kind = SourceKind::File;
        _localSource = _source;
    }
    if (!_options.disk) _options.disk = DiskAccess::System();
    _options.bufferSize = std::clamp<std::size_t>(_options.bufferSize, 16 * 1024, 8 * 1024 * 1024);
}

WebRequest::~WebRequest() {
    Abort();
    if (_worker.joinable()) _worker.join();
}

void WebRequest::Send() {
    if (_sent) return;
    _sent = true;
    auto work = [this] {
        // The run has removed its ".part" file by the time it returns, so whoever sees
        // the request done finds the folder in its final state.
        Completion completion;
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
        _worker = _options.startWorker ? _options.startWorker(work) : std::thread(work);
    } catch (const std::exception& e) {
        Completion failed{WebRequestResult::DataProcessingError,
                          std::string("the transfer could not be started: ") + e.what()};
        Finish(failed);
    }
}

void WebRequest::KeepPartialFiles(bool keep) { KeepingPartialFiles().store(keep, std::memory_order_release); }

void WebRequest::Abort() {
    _shared->abort.store(true, std::memory_order_release);
    std::lock_guard lock(_sessionMutex);
    if (_session) _session->Abort();
}

float WebRequest::DownloadProgress() const {
    if (Result() == WebRequestResult::Success) return 1.0f;
    const std::int64_t expected = _shared->expected.load(std::memory_order_relaxed);
    if (expected <= 0) return 0.0f;
    const double fraction = static_cast<double>(DownloadedBytes()) / static_cast<double>(expected);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

std::optional<std::uint64_t> WebRequest::ExpectedBytes() const {
    const std::int64_t expected = _shared->expected.load(std::memory_order_relaxed);
    if (expected < 0) return std::nullopt;
    return static_cast<std::uint64_t>(expected);
}

void WebRequest::Finish(Completion& completion) {
    _shared->error = std::move(completion.error);
    _shared->fileError = completion.fileError;
    _shared->digestMismatch = completion.digestMismatch;
    _shared->result.store(static_cast<int>(completion.result), std::memory_order_release);
    _shared->done.store(true, std::memory_order_release);
}

namespace {

// What a partial file's sidecar tells about it.
struct ResumeRecord {
    std::string address;
    std::uint64_t totalSize = 0;  // 0: unknown
    std::string etag;
    std::string lastModified;
    std::uint64_t bytesWritten = 0;

    bool HasValidator() const { return !etag.empty() || !lastModified.empty(); }
    // The If-Range value: a strong ETag, else the date.
    std::string IfRange() const { return etag.empty() ? lastModified : etag; }
};

bool IsStrongEtag(std::string_view etag) { return etag.size() >= 2 && etag.front() == '"' && etag.back() == '"'; }

std::optional<ResumeRecord> ReadResumeRecord(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > 64 * 1024) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    ResumeRecord record;
    try {
        record.address = json.value("address", "");
        record.totalSize = json.value("totalSize", std::uint64_t{0});
        record.etag = json.value("etag", "");
        record.lastModified = json.value("lastModified", "");
        record.bytesWritten = json.value("bytesWritten", std::uint64_t{0});
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!record.etag.empty() && !IsStrongEtag(record.etag)) record.etag.clear();
    return record;
}

// Written to a temporary name and renamed, so a reader finds the old record or the new
// one, never half of one. Not flushed: a record lost to a power cut costs a resume only.
void WriteResumeRecord(const std::filesystem::path& file, const ResumeRecord& record) {
    const nlohmann::json json = {{"address", record.address},
                                 {"totalSize", record.totalSize},
                                 {"etag", record.etag},
                                 {"lastModified", record.lastModified},
                                 {"bytesWritten", record.bytesWritten}};
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump();
        if (!out) return;
    }
    std::error_code ignored;
    std::filesystem::rename(temporary, file, ignored);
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
    if (!StartsWithNoCase(value, "bytes ")) return std::nullopt;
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
    ResumeRecord response;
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
            t.contentRange.clear();
            return length;
        }
        if (!line.empty()) {
            const auto colon = line.find(':');
            if (colon != std::string_view::npos) {
                const std::string_view name = line.substr(0, colon);
                const std::string_view value = Trimmed(line.substr(colon + 1));
                auto is = [&](std::string_view wanted) {
                    return name.size() == wanted.size() && StartsWithNoCase(name, wanted);
                };
                if (is("etag")) t.response.etag = value;
                if (is("last-modified")) t.response.lastModified = value;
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
            const bool fits =
                range && range->first == t.offset && range->last + 1 == range->total &&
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
            if (!IsStrongEtag(t.response.etag)) t.response.etag.clear();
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

std::filesystem::path WebRequest::ResumeRecordPathFor(const std::filesystem::path& target) {
    return target.parent_path() / (target.filename().string() + ".part.json");
}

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
    if (resumable) {
        const auto record = ReadResumeRecord(recordPath);
        std::error_code error;
        const std::uintmax_t partLength =
            std::filesystem::is_regular_file(partPath, error) ? std::filesystem::file_size(partPath, error) : 0;
        if (record && !error && record->address == _source && record->HasValidator() && partLength > 0 &&
            (record->totalSize == 0 || partLength < record->totalSize)) {
            offset = partLength;
            knownTotal = record->totalSize;
            ifRange = record->IfRange();
        } else {
            RemoveQuietly(recordPath);
        }
    }

    PartFile part(disk, partPath);
    if (!(offset > 0 ? part.OpenForResuming() : part.Open())) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error), error};
    }
    std::optional<Engine::Sha256> digest;
    if (hashing) digest.emplace();
    if (offset > 0) {
        // The digest covers the whole file: the part already there is read once.
        if ((digest && !Engine::Sha256::FeedPrefix(*digest, partPath, offset, disk, &_shared->abort)) ||
            disk.TruncateAt(part.fd(), offset) != 0) {
            if (_shared->abort.load(std::memory_order_acquire)) {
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
        {
            std::lock_guard lock(_sessionMutex);
            _session = &session;
            if (_shared->abort.load(std::memory_order_acquire)) session.Abort();
        }
        struct Unregister {
            WebRequest& request;
            ~Unregister() {
                std::lock_guard lock(request._sessionMutex);
                request._session = nullptr;
            }
        } unregister{*this};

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
            return Completion{WebRequestResult::ConnectionError,
                              fmt::format("no data received for {} ms", _options.stallTimeout.count())};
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
    if (digest) {
        std::string actual = digest->FinishHex();
        if (!_options.expectedSha256.empty() && actual != Engine::Sha256::Normalized(_options.expectedSha256)) {
            Completion damaged{WebRequestResult::DataProcessingError,
                               fmt::format("the downloaded data is damaged: its SHA-256 is {}, expected {}", actual,
                                           Engine::Sha256::Normalized(_options.expectedSha256))};
            damaged.digestMismatch = true;
            return damaged;
        }
        _shared->sha256 = std::move(actual);
    }
    if (!part.Sync() || !part.Close()) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error), error};
    }
    if (!part.RenameTo(_target)) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, _target.string() + ": " + ErrnoText(error), error};
    }
    const std::uint64_t received = DownloadedBytes();
    _shared->expected.store(static_cast<std::int64_t>(received), std::memory_order_relaxed);
    return Completion{WebRequestResult::Success, {}};
}

WebRequest::Completion WebRequest::RunFile() {
    DiskAccess& disk = *_options.disk;
    SourceFile source(::open(_localSource.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.fd() < 0) {
        const int error = errno;
        // A missing source is the server's 404 of a local file: the request names
        // something that is not there. The target side is fine, so no file error.
        if (error == ENOENT || error == ENOTDIR) {
            return Completion{WebRequestResult::ProtocolError, _localSource.string() + ": file not found"};
        }
        return Completion{WebRequestResult::ProtocolError, _localSource.string() + ": " + ErrnoText(error)};
    }
    struct stat info {};
    if (::fstat(source.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Completion{WebRequestResult::ProtocolError, _localSource.string() + ": not a regular file"};
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    _shared->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);

    const std::filesystem::path folder =
        _target.parent_path().empty() ? std::filesystem::path(".") : _target.parent_path();
    if (const auto available = disk.AvailableBytes(folder); available && *available < size) {
        return Completion{WebRequestResult::DataProcessingError, NotEnoughSpaceText(folder, size, *available), ENOSPC};
    }

    const std::filesystem::path partPath = TemporaryPathFor(_target);
    PartFile part(disk, partPath);
    if (!part.Open()) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error), error};
    }
    auto aborted = [this] { return _shared->abort.load(std::memory_order_acquire); };
    auto fail = [](int error, const std::string& what) {
        return Completion{WebRequestResult::DataProcessingError, what + ": " + ErrnoText(error), error};
    };

    if (aborted()) {
        return Completion{WebRequestResult::ConnectionError, "Request aborted"};
    }
    // A digest needs the bytes: they go through memory instead of a clone or a copy in
    // the kernel.
    std::optional<Engine::Sha256> digest;
    if (_options.computeSha256 || !_options.expectedSha256.empty()) digest.emplace();
    if (!digest && size > 0 && disk.Clone(source.fd(), part.fd()) == 0) {
        _shared->received.store(size, std::memory_order_relaxed);
    } else {
        // Copy in steps, so that progress moves and an abort is heard between them.
        const std::size_t step = std::max<std::size_t>(_options.bufferSize * 8, 8 * 1024 * 1024);
        bool inKernel = !digest;
        std::vector<char> buffer;
        for (;;) {
            if (aborted()) {
                return Completion{WebRequestResult::ConnectionError, "Request aborted"};
            }
            long long moved = 0;
            if (inKernel) {
                moved = disk.CopyRange(source.fd(), part.fd(), step);
                if (moved < 0) {
                    const int error = errno;
                    if (error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL) {
                        inKernel = false;  // this pair of file systems cannot: copy through memory
                        continue;
                    }
                    return fail(error, "copying to " + partPath.string());
                }
            } else {
                if (buffer.empty()) buffer.resize(_options.bufferSize);
                ssize_t got = 0;
                do {
                    got = ::read(source.fd(), buffer.data(), buffer.size());
                } while (got < 0 && errno == EINTR);
                if (got < 0) {
                    return Completion{WebRequestResult::DataProcessingError,
                                      _localSource.string() + ": " + ErrnoText(errno)};
                }
                if (got > 0 && !WriteAll(disk, part.fd(), buffer.data(), static_cast<std::size_t>(got))) {
                    return fail(errno, "writing " + partPath.string());
                }
                if (digest && got > 0) digest->Update(buffer.data(), static_cast<std::size_t>(got));
                moved = got;
            }
            if (moved == 0) break;
            _shared->received.fetch_add(static_cast<std::uint64_t>(moved), std::memory_order_relaxed);
        }
    }
    if (digest) {
        std::string actual = digest->FinishHex();
        if (!_options.expectedSha256.empty() && actual != Engine::Sha256::Normalized(_options.expectedSha256)) {
            Completion damaged{WebRequestResult::DataProcessingError,
                               fmt::format("the copied data is damaged: its SHA-256 is {}, expected {}", actual,
                                           Engine::Sha256::Normalized(_options.expectedSha256))};
            damaged.digestMismatch = true;
            return damaged;
        }
        _shared->sha256 = std::move(actual);
    }
    if (!part.Sync() || !part.Close()) {
        return fail(errno, "writing " + partPath.string());
    }
    if (!part.RenameTo(_target)) {
        return fail(errno, _target.string());
    }
    _shared->expected.store(static_cast<std::int64_t>(DownloadedBytes()), std::memory_order_relaxed);
    return Completion{WebRequestResult::Success, {}};
}

}  // namespace Engine
