#include "StaticFileServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <microhttpd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "ByteRange.h"
#include "RequestTarget.h"

namespace {

constexpr std::string_view NotFound = "not found\n";

bool IsInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (c == candidate.end() || *r != *c) return false;
    }
    return c != candidate.end();
}

// Request paths reach the server undecoded, so that an escaped NUL cannot cut a name
// short on its way through a C string; RelativePathOfTarget decodes them.
size_t KeepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

MHD_Result Queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result QueueText(MHD_Connection* connection, unsigned status, std::string_view text) {
    MHD_Response* response =
        MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_PERSISTENT);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    return Queue(connection, status, response);
}

// Opens a regular file without waiting: a FIFO would block open() until a writer came,
// so the descriptor is opened non-blocking and judged by fstat before anything is read.
int OpenRegularFile(const std::filesystem::path& file, std::uint64_t& size, FileValidators& validators) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never block; sendfile wants the ordinary mode back.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<std::uint64_t>(info.st_size);
    validators = ValidatorsOf(size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return fd;
}

unsigned ThreadCount(unsigned asked) {
    if (asked > 0) return asked;
    return std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
}

// Every connection needs a descriptor, and so does each file being sent.
unsigned ConnectionsTheDescriptorsAllow(unsigned wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    const rlim_t spare = limit.rlim_cur > 64 ? (limit.rlim_cur - 64) / 2 : 1;
    return static_cast<unsigned>(std::min<rlim_t>(wanted, spare));
}

// The media type by the file's extension, for the kinds of file a published catalogue
// and its web pages hold; anything else is served as bytes.
const char* ContentTypeOf(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::pair<std::string_view, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const auto& [known, type] : kTypes)
        if (extension == known) return type;
    return "application/octet-stream";
}

}  // namespace

StaticFileServer::StaticFileServer(const std::filesystem::path& folder, ServerLimits limits) : _limits(limits) {
    std::error_code error;
    _root = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(_root)) {
        throw std::runtime_error("addon-serve: not a folder: " + folder.string());
    }
    _limits.maxConnections = ConnectionsTheDescriptorsAllow(_limits.maxConnections);
    // Each loop serves its share of the connections, so there are never more loops than
    // connections.
    _limits.threads = std::min(ThreadCount(_limits.threads), _limits.maxConnections);
}

StaticFileServer::~StaticFileServer() {
    Stop();
    if (_listener >= 0) ::close(_listener);
}

std::optional<std::filesystem::path> StaticFileServer::Resolve(const std::string& requestPath) const {
    const auto relative = RelativePathOfTarget(requestPath);
    if (!relative) return std::nullopt;
    // Symbolic links inside the folder may point anywhere: judge where they lead.
    std::error_code error;
    const auto resolved = std::filesystem::canonical(_root / *relative, error);
    if (error || !IsInside(_root, resolved)) return std::nullopt;
    return resolved;
}

int StaticFileServer::Bind(const std::string& host, int port) {
    const std::string where =
        (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
    if (host.empty()) {
        throw ListenError("addon-serve: the address to listen on is empty (give one, such as 127.0.0.1 or 0.0.0.0)");
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); failed != 0) {
        throw ListenError("addon-serve: cannot listen on " + where + ": " + ::gai_strerror(failed));
    }
    int lastError = 0;
    for (addrinfo* at = found; at && _listener < 0; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // SO_REUSEADDR only lets a restarted server past its old connections' TIME_WAIT;
        // unlike SO_REUSEPORT it never shares a port that another server listens on.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, at->ai_addr, at->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            lastError = errno;
            ::close(fd);
            continue;
        }
        _listener = fd;
    }
    ::freeaddrinfo(found);
    if (_listener < 0) throw ListenError("addon-serve: cannot listen on " + where + ": " + std::strerror(lastError));

    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

void StaticFileServer::Start() {
    if (_listener < 0) throw std::runtime_error("addon-serve: Start before Bind");
    auto access = [](void* server, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char*, size_t* uploadSize, void** request) -> MHD_Result {
        // The first call comes with the headers. Answering then would leave any body
        // unread and cost the connection its keep-alive, so the answer waits for the
        // call that says the request is complete; a body is read and dropped.
        static int headersSeen;
        if (!*request) {
            *request = &headersSeen;
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            *uploadSize = 0;
            return MHD_YES;
        }
        return static_cast<MHD_Result>(Answer(*static_cast<const StaticFileServer*>(server), connection, url, method));
    };
    MHD_AccessHandlerCallback handler = access;
    _daemon = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO, 0, nullptr, nullptr, handler, this,
                               MHD_OPTION_LISTEN_SOCKET, _listener,                                         //
                               MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(_limits.threads),         //
                               MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(_limits.maxConnections),  //
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(_limits.connectionMemory),
                               MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(_limits.idleTimeoutSeconds),
                               MHD_OPTION_UNESCAPE_CALLBACK, &KeepEscapes, nullptr,  //
                               MHD_OPTION_END);
    if (!_daemon) throw std::runtime_error("addon-serve: cannot start serving");
    // The daemon owns the listening socket now and closes it when it stops.
    _listener = -1;
}

void StaticFileServer::Stop() {
    if (_daemon) MHD_stop_daemon(_daemon);
    _daemon = nullptr;
}

int StaticFileServer::Answer(const StaticFileServer& server, MHD_Connection* connection, const char* url,
                             const char* method) {
    auto answer = [&](unsigned status, MHD_Response* response) {
        std::fprintf(stderr, "addon-serve: %s %s %u\n", method, url, status);
        return response ? Queue(connection, status, response) : MHD_NO;
    };
    auto answerText = [&](unsigned status, std::string_view text) {
        std::fprintf(stderr, "addon-serve: %s %s %u\n", method, url, status);
        return QueueText(connection, status, text);
    };
    const std::string_view verb = method;
    if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD) {
        MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        return answer(MHD_HTTP_METHOD_NOT_ALLOWED, response);
    }
    if (MHD_get_connection_values(connection, MHD_HEADER_KIND, nullptr, nullptr) >
        static_cast<int>(server._limits.maxHeaders)) {
        return answerText(MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "too many header fields\n");
    }

    const auto file = server.Resolve(url);
    std::uint64_t size = 0;
    FileValidators validators;
    const int fd = file ? OpenRegularFile(*file, size, validators) : -1;
    if (fd < 0) {
        return answerText(MHD_HTTP_NOT_FOUND, NotFound);
    }
    if (const char* noneMatch = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
        noneMatch && NoneMatchHolds(noneMatch, validators.etag)) {
        ::close(fd);
        MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        if (response) {
            MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, validators.etag.c_str());
            MHD_add_response_header(response, MHD_HTTP_HEADER_LAST_MODIFIED, validators.lastModified.c_str());
        }
        return answer(MHD_HTTP_NOT_MODIFIED, response);
    }

    const char* rangeHeader = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_RANGE);
    const char* ifRange = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_RANGE);
    // A range asked for under a validator that no longer holds gets the whole, new file.
    const bool rangeApplies = rangeHeader && (!ifRange || IfRangeMatches(ifRange, validators));
    const ByteRange range = ParseByteRange(rangeApplies ? rangeHeader : "", size);
    auto addValidators = [&validators](MHD_Response* response) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, validators.etag.c_str());
        MHD_add_response_header(response, MHD_HTTP_HEADER_LAST_MODIFIED, validators.lastModified.c_str());
    };
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        ::close(fd);
        MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        if (response) {
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE, range.ContentRange(size).c_str());
            addValidators(response);
        }
        return answer(MHD_HTTP_RANGE_NOT_SATISFIABLE, response);
    }
    const bool part = range.kind == ByteRange::Kind::Part;
    // The response owns the descriptor from here and closes it when it is done.
    MHD_Response* response = part ? MHD_create_response_from_fd_at_offset64(range.length, fd, range.first)
                                  : MHD_create_response_from_fd64(size, fd);
    if (!response) {
        ::close(fd);
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, ContentTypeOf(*file));
    MHD_add_response_header(response, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
    addValidators(response);
    if (part) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE, range.ContentRange(size).c_str());
    return answer(part ? MHD_HTTP_PARTIAL_CONTENT : MHD_HTTP_OK, response);
}
