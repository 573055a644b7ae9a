#include "StaticFileServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "ByteRange.h"
#include "OpenBeneath.h"
#include "Preconditions.h"
#include "RequestHead.h"
#include "RequestTarget.h"

// What the server keeps of one connection, from its accept to its close. The event
// loop that owns the connection writes it; the watch reads the deadline and the file.
struct StaticFileServer::Connection {
    // In the server's list, under its lock.
    Connection* previous = nullptr;
    Connection* next = nullptr;
    int socket = -1;
    // What the connection is counted against, given back when it closes.
    Admission admission;
    // When the request head being waited for must be complete (milliseconds of the
    // monotonic clock); 0 while a request is answered.
    std::atomic<std::int64_t> headDeadline{0};
    // This request's fields, from the call that brings its head to its answer.
    bool headSeen = false;
    RequestHeadCheck head;
    // The file being sent, if any: the watch ends the answer when it shrinks below
    // `end`. The descriptor is the answer's own, closed by the library when the answer
    // is done, so the watch also checks that it still names the same file.
    std::mutex fileLock;
    int file = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t end = 0;
};

// One event loop: a libmicrohttpd daemon with its own thread, fed by the acceptor.
struct StaticFileServer::Loop {
    StaticFileServer* server = nullptr;
    MHD_Daemon* daemon = nullptr;
    unsigned open = 0;  // under the server's _admitLock
};

namespace {

constexpr std::string_view NotFound = "not found\n";
// A file up to this size is sent from memory (FileCache.h) with its headers, while all
// such bodies alive stay within the budget; larger files, HEAD and anything past the
// budget go with sendfile. On loopback and fast links, one send of the headers and the
// body costs less CPU than the headers alone and the body with sendfile, which the
// library sends apart, and a kept body costs no read of the file.
constexpr std::size_t ReadWholeAtMost = 1024 * 1024;
constexpr std::size_t ReadBudget = 32 * 1024 * 1024;
constexpr auto WatchPeriod = std::chrono::milliseconds(250);

std::int64_t MonotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::int64_t WallSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

// Request paths reach the server undecoded, so that an escaped NUL cannot cut a name
// short on its way through a C string; RelativePathOfTarget decodes them.
size_t KeepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

MHD_Result Queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result QueueText(MHD_Connection* connection, unsigned status, std::string_view text, bool close = false) {
    MHD_Response* response =
        MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_PERSISTENT);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    return Queue(connection, status, response);
}

// An answer from a body in memory, which it holds until it is sent.
MHD_Response* ResponseOf(const std::shared_ptr<const FileBody>& body, std::uint64_t first, std::uint64_t length) {
    auto holder = std::make_unique<std::shared_ptr<const FileBody>>(body);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        static_cast<size_t>(length), const_cast<char*>(body->Data() + first),
        [](void* held) { delete static_cast<std::shared_ptr<const FileBody>*>(held); }, holder.get());
    // The response owns the holder now and gives it back through the callback.
    if (response) static_cast<void>(holder.release());
    return response;
}

// Judges the descriptor OpenBeneath gave: only a regular file is served.
bool IsRegularFile(int fd, struct stat& info) { return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

// Reads of a regular file never block; sendfile wants the ordinary mode back, without
// which it gives up on pages that are not in memory yet.
void ForSendfile(int fd) { ::fcntl(fd, F_SETFL, 0); }

// One loop per core the process may run on (taskset, cgroups' cpusets), not per core
// of the machine: loops past those only take turns on the same cores.
// The address a connection comes from, as the key of its count.
std::string ClientOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        return std::string(reinterpret_cast<const char*>(&in6.sin6_addr), sizeof in6.sin6_addr);
    }
    if (address.ss_family == AF_INET) {
        const auto& in4 = reinterpret_cast<const sockaddr_in&>(address);
        return std::string(reinterpret_cast<const char*>(&in4.sin_addr), sizeof in4.sin_addr);
    }
    return {};
}

unsigned ThreadCount(unsigned asked) {
    if (asked > 0) return asked;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp(cores, 1, 8));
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

}  // namespace

// The library's callbacks, each handed the server as its closure.
struct StaticFileServer::Callbacks {
    static void Notify(void* loop, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code) {
        auto& self = *static_cast<Loop*>(loop)->server;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* state = new Connection;
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            state->socket = info ? info->connect_fd : -1;
            // A new connection's first request is timed from its accept, as its first
            // bytes come with it.
            state->headDeadline.store(MonotonicMs() + self._limits.headTimeoutSeconds * 1000LL,
                                      std::memory_order_relaxed);
            {
                const std::lock_guard lock(self._admitLock);
                if (const auto found = self._handedOver.find(state->socket); found != self._handedOver.end()) {
                    state->admission = std::move(found->second);
                    self._handedOver.erase(found);
                }
            }
            {
                const std::lock_guard lock(self._connectionsLock);
                state->next = self._connections;
                if (state->next) state->next->previous = state;
                self._connections = state;
            }
            *context = state;
            return;
        }
        auto* state = static_cast<Connection*>(*context);
        if (!state) return;
        {
            // The library closes the socket after this returns: once the connection
            // is out of the list, the watch can no longer touch it.
            const std::lock_guard lock(self._connectionsLock);
            if (state->previous) state->previous->next = state->next;
            if (state->next) state->next->previous = state->previous;
            if (self._connections == state) self._connections = state->next;
        }
        {
            const std::lock_guard lock(self._admitLock);
            self.ReleaseLocked(state->admission);
        }
        delete state;
        *context = nullptr;
    }

    static Connection* StateOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Connection*>(info->socket_context) : nullptr;
    }

    // The request line is in: a request on a kept-alive connection is timed from here.
    // What this returns is the request's own pointer for the calls below.
    static void* RequestLine(void* server, const char*, MHD_Connection* connection) {
        const auto& self = *static_cast<const StaticFileServer*>(server);
        Connection* state = StateOf(connection);
        if (!state) return nullptr;
        state->headSeen = false;
        state->head = RequestHeadCheck();
        const std::int64_t deadline = MonotonicMs() + self._limits.headTimeoutSeconds * 1000LL;
        const std::int64_t current = state->headDeadline.load(std::memory_order_relaxed);
        if (current == 0 || deadline < current) state->headDeadline.store(deadline, std::memory_order_relaxed);
        return state;
    }

    static MHD_Result Field(void* check, MHD_ValueKind, const char* name, const char* value) {
        static_cast<RequestHeadCheck*>(check)->Field(name, value ? value : "");
        return MHD_YES;
    }

    static MHD_Result Access(void* server, MHD_Connection* connection, const char* url, const char* method,
                             const char* version, const char*, size_t* uploadSize, void** request) {
        const auto& self = *static_cast<const StaticFileServer*>(server);
        auto* state = static_cast<Connection*>(*request);
        if (!state) return MHD_NO;
        // The first call comes with the head: its framing is judged now, before any
        // body is read. Answering a sound request then would leave its body unread
        // and cost the connection its keep-alive, so that answer waits for the call
        // that says the request is complete; a body is read and dropped.
        if (!state->headSeen) {
            state->headSeen = true;
            state->headDeadline.store(0, std::memory_order_relaxed);
            MHD_get_connection_values(connection, MHD_HEADER_KIND, &Field, &state->head);
            const bool http11 = std::string_view(version) != MHD_HTTP_VERSION_1_0;
            if (const HeadVerdict verdict = state->head.Verdict(http11); verdict.status != 0) {
                self._log.Add(method, url, verdict.status);
                return QueueText(connection, verdict.status, verdict.reason, true);
            }
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            *uploadSize = 0;
            return MHD_YES;
        }
        return static_cast<MHD_Result>(self.Answer(*state, connection, url, method));
    }

    // The request is done (answered, or its connection ended): the file is no longer
    // watched, and the next head on this connection may take the idle timeout to
    // begin and the head timeout from its request line.
    static void Completed(void* server, MHD_Connection*, void** request, MHD_RequestTerminationCode) {
        const auto& self = *static_cast<const StaticFileServer*>(server);
        auto* state = static_cast<Connection*>(*request);
        if (!state) return;
        {
            const std::lock_guard lock(state->fileLock);
            state->file = -1;
        }
        const std::int64_t waiting = static_cast<std::int64_t>(self._limits.idleTimeoutSeconds) +
                                     static_cast<std::int64_t>(self._limits.headTimeoutSeconds);
        state->headDeadline.store(MonotonicMs() + waiting * 1000, std::memory_order_relaxed);
        *request = nullptr;
    }
};

StaticFileServer::StaticFileServer(const std::filesystem::path& folder, ServerLimits limits)
    : _limits(limits), _cache(ReadBudget, ReadWholeAtMost) {
    std::error_code error;
    _root = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(_root)) {
        throw std::runtime_error("addon-serve: not a folder: " + folder.string());
    }
    _rootFd = ::open(_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (_rootFd < 0)
        throw std::runtime_error("addon-serve: cannot open " + _root.string() + ": " + std::strerror(errno));
    _limits.maxConnections = ConnectionsTheDescriptorsAllow(_limits.maxConnections);
    // Each loop serves its share of the connections, so there are never more loops than
    // connections.
    _limits.threads = std::min(ThreadCount(_limits.threads), _limits.maxConnections);
}

StaticFileServer::~StaticFileServer() {
    Stop();
    if (_listener >= 0) ::close(_listener);
    if (_wake >= 0) ::close(_wake);
    if (_rootFd >= 0) ::close(_rootFd);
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
    if (_wake < 0) _wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_wake < 0) throw std::runtime_error(std::string("addon-serve: cannot start serving: ") + std::strerror(errno));
    // The caps are kept where connections are accepted; the library's own limit is
    // one more than the whole cap, so that a loop never refuses one it is given.
    const unsigned libraryLimit = _limits.maxConnections + 1;
    for (unsigned i = 0; i < _limits.threads; ++i) {
        auto loop = std::make_unique<Loop>();
        loop->server = this;
        loop->daemon =
            MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ITC, 0,
                             nullptr, nullptr, &Callbacks::Access, this,                                         //
                             MHD_OPTION_CONNECTION_LIMIT, libraryLimit,                                          //
                             MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(_limits.connectionMemory),  //
                             MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(_limits.idleTimeoutSeconds),   //
                             MHD_OPTION_UNESCAPE_CALLBACK, &KeepEscapes, nullptr,                                //
                             MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::Notify, loop.get(),                       //
                             MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::Completed, this,                           //
                             MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::RequestLine, this,                         //
                             MHD_OPTION_END);
        if (!loop->daemon) {
            Stop();
            throw std::runtime_error("addon-serve: cannot start serving");
        }
        _loops.push_back(std::move(loop));
    }
    _stopWatch = false;
    _watch = std::thread([this] { Watch(); });
    _acceptor = std::thread([this] { AcceptConnections(); });
}

void StaticFileServer::Stop() {
    if (_acceptor.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t wrote = ::write(_wake, &one, sizeof one);
        _acceptor.join();
    }
    if (_watch.joinable()) {
        {
            const std::lock_guard lock(_watchLock);
            _stopWatch = true;
        }
        _watchWake.notify_all();
        _watch.join();
    }
    for (const auto& loop : _loops) MHD_stop_daemon(loop->daemon);
    _loops.clear();
    // A stopped server no longer holds its port.
    if (_listener >= 0) ::close(_listener);
    _listener = -1;
    _log.Flush();
}

void StaticFileServer::AcceptConnections() {
    pollfd waits[2] = {{_wake, POLLIN, 0}, {_listener, POLLIN, 0}};
    while (true) {
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) return;
        if (waits[0].revents != 0) return;
        if (waits[1].revents == 0) continue;
        // Everything the queue holds, then back to waiting.
        while (true) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd =
                ::accept4(_listener, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                Admit(fd, address, length);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory: what waits stays in the queue until
                // some close, rather than the loop spinning on it.
                pollfd wake{_wake, POLLIN, 0};
                if (::poll(&wake, 1, 100) > 0) return;
            }
            break;
        }
    }
}

void StaticFileServer::Admit(int fd, const sockaddr_storage& address, socklen_t length) {
    const std::string client = ClientOf(address);
    Loop* loop = nullptr;
    {
        const std::lock_guard lock(_admitLock);
        const unsigned perClient = _limits.maxConnectionsPerClient;
        const auto counted = _perClient.find(client);
        const bool clientFull = perClient != 0 && counted != _perClient.end() && counted->second >= perClient;
        if (_open < _limits.maxConnections && !clientFull) {
            // The loop that serves the fewest.
            for (const auto& candidate : _loops) {
                if (!loop || candidate->open < loop->open) loop = candidate.get();
            }
        }
        if (loop) {
            ++_open;
            ++loop->open;
            ++_perClient[client];
            // A socket number still waiting here belonged to a connection its loop
            // never took (closed before it started): what it counted is given back.
            if (const auto stale = _handedOver.find(fd); stale != _handedOver.end()) {
                ReleaseLocked(stale->second);
                _handedOver.erase(stale);
            }
            _handedOver[fd] = Admission{client, loop};
        }
    }
    // Past a cap, the connection is closed at once rather than left in the queue.
    if (!loop) {
        ::close(fd);
        return;
    }
    if (MHD_add_connection(loop->daemon, fd, reinterpret_cast<const sockaddr*>(&address), length) != MHD_YES) {
        // The library has closed the socket.
        const std::lock_guard lock(_admitLock);
        if (const auto left = _handedOver.find(fd); left != _handedOver.end()) {
            ReleaseLocked(left->second);
            _handedOver.erase(left);
        }
    }
}

void StaticFileServer::ReleaseLocked(const Admission& admission) {
    if (!admission.loop) return;
    --_open;
    --admission.loop->open;
    if (const auto counted = _perClient.find(admission.client); counted != _perClient.end() && --counted->second == 0) {
        _perClient.erase(counted);
    }
}

void StaticFileServer::Watch() {
    std::unique_lock wait(_watchLock);
    while (!_watchWake.wait_for(wait, WatchPeriod, [this] { return _stopWatch; })) {
        const std::int64_t now = MonotonicMs();
        const std::lock_guard lock(_connectionsLock);
        for (Connection* state = _connections; state; state = state->next) {
            bool end = false;
            const std::int64_t deadline = state->headDeadline.load(std::memory_order_relaxed);
            if (deadline != 0 && now >= deadline) {
                // However slowly it trickles, a head gets this long and no longer.
                state->headDeadline.store(0, std::memory_order_relaxed);
                end = true;
            }
            {
                const std::lock_guard file(state->fileLock);
                struct stat info {};
                if (state->file >= 0 && ::fstat(state->file, &info) == 0 && info.st_dev == state->device &&
                    info.st_ino == state->inode && static_cast<std::uint64_t>(info.st_size) < state->end) {
                    // The file shrank under its answer: the promised length cannot be
                    // sent, and waiting only holds the connection.
                    state->file = -1;
                    end = true;
                }
            }
            // The loop that owns the connection sees its end at once and closes it.
            if (end && state->socket >= 0) ::shutdown(state->socket, SHUT_RDWR);
        }
    }
}

int StaticFileServer::Answer(Connection& state, MHD_Connection* connection, const char* url, const char* method) const {
    auto answer = [&](unsigned status, MHD_Response* response) {
        _log.Add(method, url, status);
        return response ? Queue(connection, status, response) : MHD_NO;
    };
    auto answerText = [&](unsigned status, std::string_view text) {
        _log.Add(method, url, status);
        return QueueText(connection, status, text);
    };
    const std::string_view verb = method;
    if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD) {
        MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        return answer(MHD_HTTP_METHOD_NOT_ALLOWED, response);
    }
    const RequestHeadCheck& head = state.head;
    if (head.FieldCount() > _limits.maxHeaders) {
        return answerText(MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "too many header fields\n");
    }
    const auto path = OriginFormOf(url);
    if (!path) return answerText(MHD_HTTP_BAD_REQUEST, "malformed request target\n");

    const auto relative = RelativePathOfTarget(*path);
    // Before the fstat: a kept body must be of a file whose last change the clock had
    // already left behind.
    const std::int64_t nowNs = WallClockNs();
    const int fd = relative ? OpenBeneath(_rootFd, *relative) : -1;
    struct stat info {};
    if (fd < 0) return answerText(MHD_HTTP_NOT_FOUND, NotFound);
    if (!IsRegularFile(fd, info)) {
        ::close(fd);
        return answerText(MHD_HTTP_NOT_FOUND, NotFound);
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const FileValidators validators = ValidatorsOf(size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    auto addValidators = [&validators](MHD_Response* response) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, validators.etag.c_str());
        MHD_add_response_header(response, MHD_HTTP_HEADER_LAST_MODIFIED, validators.lastModified.c_str());
    };
    const AnswerFields& fields = head.Answer();
    // The clock is read only for the validators that need it.
    const bool datesJudged = !fields.ifModifiedSince.empty() || !fields.ifRange.empty();
    const std::int64_t now = datesJudged ? WallSeconds() : 0;

    switch (EvaluatePreconditions(fields, validators, now)) {
        case Precondition::Failed: {
            ::close(fd);
            MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
            if (response) addValidators(response);
            return answer(MHD_HTTP_PRECONDITION_FAILED, response);
        }
        case Precondition::NotModified: {
            // A 304 carries no body, and a Content-Length only when it is the one the
            // 200 would have had (RFC 9110, 8.6): the library writes the length of the
            // answer it is given, so it is given the file, of which it sends nothing.
            MHD_Response* response = MHD_create_response_from_fd64(size, fd);
            if (!response) {
                ::close(fd);
                return MHD_NO;
            }
            addValidators(response);
            return answer(MHD_HTTP_NOT_MODIFIED, response);
        }
        case Precondition::Proceed:
            break;
    }

    // A range asked for under a validator that no longer holds gets the whole, new file.
    const bool rangeApplies =
        !fields.range.empty() && (fields.ifRange.empty() || IfRangeMatches(fields.ifRange, validators, now));
    const ByteRange range = ParseByteRange(rangeApplies ? fields.range : "", size);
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
    MHD_Response* response = nullptr;
    bool fromMemory = false;
    if (verb == MHD_HTTP_METHOD_GET) {
        const FileIdentity identity = IdentityOf(info);
        std::shared_ptr<const FileBody> body = _cache.Find(relative->native(), identity);
        if (!body) body = _cache.Read(relative->native(), fd, identity, nowNs);
        if (body) {
            response = part ? ResponseOf(body, range.first, range.length) : ResponseOf(body, 0, size);
            fromMemory = response != nullptr;
            if (fromMemory) ::close(fd);
        }
    }
    // Otherwise the response owns the descriptor from here and closes it when it is done.
    if (!fromMemory) {
        ForSendfile(fd);
        response = part ? MHD_create_response_from_fd_at_offset64(range.length, fd, range.first)
                        : MHD_create_response_from_fd64(size, fd);
    }
    if (!response) {
        ::close(fd);
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                            ContentTypeOf(relative->filename().native()).data());
    MHD_add_response_header(response, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
    addValidators(response);
    if (part) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE, range.ContentRange(size).c_str());
    if (verb == MHD_HTTP_METHOD_GET && size > 0 && !fromMemory) {
        const std::lock_guard lock(state.fileLock);
        state.file = fd;
        state.device = info.st_dev;
        state.inode = info.st_ino;
        state.end = part ? range.first + range.length : size;
    }
    return answer(part ? MHD_HTTP_PARTIAL_CONTENT : MHD_HTTP_OK, response);
}
