#pragma once
// A static file server for the demo catalogue and for tests: it serves the regular files
// of one folder over HTTP and never anything outside it (no "..", no symbolic link that
// leads out, no FIFO, device or folder). Files are opened beneath a descriptor of the
// folder (OpenBeneath.h), so a folder swapped for a link while a request is answered
// cannot lead out either. HEAD answers with the file's Content-Length; a single byte
// range is honoured (206, or 416 past the end), under If-Range when the request has
// one; If-Match, If-Unmodified-Since (412), If-None-Match and If-Modified-Since (304)
// are judged as RFC 9110 (13.2.2) orders them; every answer about a file carries its
// ETag, Last-Modified and a Content-Type from its extension; bodies go from the file to
// the socket with sendfile, or from memory when small (FileCache.h).
//
// Requests whose framing peers could read differently (RequestHead.h) are refused and
// their connection closed; targets are escaped before they are logged.
//
// It runs on a few event loops (libmicrohttpd on epoll, one per core the process may run
// on), so a connection that idles or trickles its request costs a slot and its buffer,
// never a thread. One thread accepts the connections and hands each to the loop that
// serves the fewest, so no loop is idle while another queues, and no loop refuses a
// connection while the server has room for it. A connection that
// is silent for the idle timeout is closed; so is one whose request head is not
// complete within the head timeout (from its accept for the first request, from its
// request line for the next ones on a kept-alive connection), however it trickles. One
// client address holds at most `maxConnectionsPerClient` connections; past those, and
// past `maxConnections` in all, a new connection is closed at once, never queued. A
// file that shrinks while it is sent ends its answer at once (within a watch period of
// a quarter second), rather than stalling the connection until the idle timeout.
//
// Worst-case memory is bounded by the limits below. Each connection owns one fixed
// buffer of `connectionMemory` bytes for its request line, its headers and the reply's
// headers (a request whose headers do not fit is answered 431), plus about 1 KiB of
// bookkeeping. With the defaults that is 2048 x (32 + 1) KiB, about 66 MiB, on top of
// the program's own few MiB, the log's 2 MiB and the threads' stacks. Files of up to
// 1 MiB are sent from memory, their bytes kept between requests, at most 32 MiB of
// them alive at once (kept or being sent); other bodies add nothing, as they are sent
// from the page cache.
//
// Per request, the answer costs openat2, fstat and close on the file, then one send
// with the headers for a small file whose bytes are kept (a pread first when they are
// not), or fcntl, the headers' send and sendfile for others; the log line is gathered
// in memory and written with others by the log's own thread (RequestLog.h), which never
// holds a request up, even when standard error is not read. The watch adds no system
// call to a request, only one fstat per file being sent per watch period, on its own
// thread.
//
//   StaticFileServer server("/srv/addons");
//   int port = server.Bind("127.0.0.1", 0);    // 0: any free port
//   server.Start();                            // serves on its own threads
//   ...
//   server.Stop();

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FileCache.h"
#include "RequestLog.h"

struct MHD_Connection;
struct MHD_Daemon;

struct ServerLimits {
    unsigned maxConnections = 2048;
    unsigned maxConnectionsPerClient = 64;  // from one address; 0: no cap
    std::size_t connectionMemory = 32 * 1024;
    unsigned maxHeaders = 100;         // more header fields than this: 431
    unsigned idleTimeoutSeconds = 15;  // a connection silent this long is closed
    unsigned headTimeoutSeconds = 10;  // a request head not complete within this: closed
    unsigned threads = 0;              // event loops; 0: one per core it may run on, at most 8
};

// The server cannot listen where it was asked (bad address, port in use).
class ListenError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class StaticFileServer {
public:
    // Throws std::runtime_error when the folder does not exist.
    explicit StaticFileServer(const std::filesystem::path& folder, ServerLimits limits = {});
    ~StaticFileServer();
    StaticFileServer(const StaticFileServer&) = delete;
    StaticFileServer& operator=(const StaticFileServer&) = delete;

    // Listens on `host` (a name or a numeric address, never empty) and returns the port;
    // ListenError when it cannot, a port in use included.
    int Bind(const std::string& host, int port);
    // Serves on its own threads until Stop(); std::runtime_error when it cannot start.
    void Start();
    void Stop();

    const ServerLimits& Limits() const { return _limits; }

private:
    struct Connection;
    struct Callbacks;
    struct Loop;
    // What an accepted connection was counted against until its loop takes it.
    struct Admission {
        std::string client;
        Loop* loop = nullptr;
    };

    // Answers one complete request; an MHD_Result.
    int Answer(Connection& state, MHD_Connection* connection, const char* url, const char* method) const;
    // Closes what overran its head deadline or is sending a file that shrank.
    void Watch();
    // Accepts connections until Stop() and gives each to a loop, or closes it when a
    // cap is reached.
    void AcceptConnections();
    void Admit(int fd, const sockaddr_storage& address, socklen_t length);
    // Takes back what an admission counted (under _admitLock).
    void ReleaseLocked(const Admission& admission);

    std::filesystem::path _root;  // canonical
    int _rootFd = -1;
    ServerLimits _limits;
    int _listener = -1;
    int _wake = -1;  // an eventfd: the acceptor stops
    std::vector<std::unique_ptr<Loop>> _loops;
    std::thread _acceptor;

    std::mutex _admitLock;  // the counts below, and each loop's
    unsigned _open = 0;     // connections admitted and not yet closed
    std::map<std::string, unsigned> _perClient;
    std::map<int, Admission> _handedOver;  // by socket: admitted, not yet taken by its loop
    std::mutex _connectionsLock;           // the list below, and each one's socket staying open
    Connection* _connections = nullptr;
    std::mutex _watchLock;
    std::condition_variable _watchWake;
    bool _stopWatch = false;
    std::thread _watch;
    mutable RequestLog _log{2};  // standard error
    // Small files' bytes, kept between requests and shared by the answers being sent.
    mutable FileCache _cache;
};
