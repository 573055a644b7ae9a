#include "engine/platform/WebRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Exceptions.h"
#include "engine/platform/CurlSession.h"
#include "engine/platform/FileBlockWriter.h"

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
    _shared->result.store(static_cast<int>(completion.result), std::memory_order_release);
    _shared->done.store(true, std::memory_order_release);
}

namespace {

// The state the libcurl callbacks of one web transfer share.
struct WebTransfer {
    CurlSession* session = nullptr;
    WebRequest::Shared* shared = nullptr;
    DiskAccess* disk = nullptr;
    FileBlockWriter* writer = nullptr;
    std::filesystem::path folder;
    int fileError = 0;
    std::string fileErrorText;
    std::string statusLine;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<WebTransfer*>(user);
        const std::size_t length = size * count;
        t.session->NoteActivity();
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            t.statusLine = std::string(line);
        } else if (line.empty()) {
            // The end of one response's headers; after a redirect another follows.
            long status = 0;
            curl_easy_getinfo(t.session->easy(), CURLINFO_RESPONSE_CODE, &status);
            t.shared->responseCode.store(status, std::memory_order_relaxed);
            curl_off_t contentLength = -1;
            curl_easy_getinfo(t.session->easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
            if (status >= 200 && status < 300 && contentLength >= 0) {
                t.shared->expected.store(contentLength, std::memory_order_relaxed);
                const auto available = t.disk->AvailableBytes(t.folder);
                if (available && *available < static_cast<std::uint64_t>(contentLength)) {
                    t.fileError = ENOSPC;
                    t.fileErrorText =
                        NotEnoughSpaceText(t.folder, static_cast<std::uint64_t>(contentLength), *available);
                    return 0;  // ends the transfer before any byte of the body is written
                }
            }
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
    PartFile part(disk, partPath);
    if (!part.Open()) {
        const int error = errno;
        return Completion{WebRequestResult::DataProcessingError, partPath.string() + ": " + ErrnoText(error), error};
    }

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

    FileBlockWriter writer(disk, part.fd());
    WebTransfer transfer;
    transfer.session = &session;
    transfer.shared = _shared.get();
    transfer.disk = &disk;
    transfer.writer = &writer;
    transfer.folder = _target.parent_path().empty() ? std::filesystem::path(".") : _target.parent_path();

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

    const CurlSession::Outcome outcome = session.Run(_options.stallTimeout);
    // Everything received is on disk (or failed) before the result is decided. A failed
    // transfer's data is dropped, unless its ".part" is kept for a resume.
    const bool failed = outcome.end != CurlSession::End::Finished || outcome.code != CURLE_OK;
    if (failed && !KeepingPartialFiles().load(std::memory_order_acquire)) writer.Cancel();
    int writeError = writer.Finish();
    if (writeError == ECANCELED) writeError = 0;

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
    if (size > 0 && disk.Clone(source.fd(), part.fd()) == 0) {
        _shared->received.store(size, std::memory_order_relaxed);
    } else {
        // Copy in steps, so that progress moves and an abort is heard between them.
        const std::size_t step = std::max<std::size_t>(_options.bufferSize * 8, 8 * 1024 * 1024);
        bool inKernel = true;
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
                moved = got;
            }
            if (moved == 0) break;
            _shared->received.fetch_add(static_cast<std::uint64_t>(moved), std::memory_order_relaxed);
        }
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
