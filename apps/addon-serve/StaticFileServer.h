#pragma once
// A static file server for the demo catalogue and for tests: it serves the regular files
// of one folder over HTTP and never anything outside it (no "..", no symbolic link that
// leads out, no FIFO, device or folder). HEAD answers with the file's Content-Length; a
// single byte range is honoured (206, or 416 past the end), under If-Range when the
// request has one; every answer about a file carries its ETag and Last-Modified; bodies
// go from the file to the socket with sendfile, never through memory.
//
// It runs on a few event loops (libmicrohttpd on epoll), so a connection that idles or
// trickles its request costs a slot and its buffer, never a thread: other clients are
// served as before. Idle connections are closed after a timeout.
//
// Worst-case memory is bounded by the limits below. Each connection owns one fixed
// buffer of `connectionMemory` bytes for its request line, its headers and the reply's
// headers (a request whose headers do not fit is answered 431), plus about 1 KiB of
// bookkeeping; a connection past `maxConnections` is closed at once. With the defaults
// that is 2048 x (32 + 1) KiB, about 66 MiB, on top of the program's own few MiB and the
// threads' stacks; file bodies add nothing, as they are sent from the page cache.
//
//   StaticFileServer server("/srv/addons");
//   int port = server.Bind("127.0.0.1", 0);    // 0: any free port
//   server.Start();                            // serves on its own threads
//   ...
//   server.Stop();

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

struct MHD_Connection;
struct MHD_Daemon;

struct ServerLimits {
    unsigned maxConnections = 2048;
    std::size_t connectionMemory = 32 * 1024;
    unsigned maxHeaders = 100;         // more header fields than this: 431
    unsigned idleTimeoutSeconds = 15;  // a connection silent this long is closed
    unsigned threads = 0;              // event loops; 0: one per core, at most 8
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

    // The regular file a request path (escapes not yet decoded) names inside the folder,
    // or nullopt.
    std::optional<std::filesystem::path> Resolve(const std::string& requestPath) const;

    const ServerLimits& Limits() const { return _limits; }

private:
    // Answers one request; an MHD_Result.
    static int Answer(const StaticFileServer& server, MHD_Connection* connection, const char* url, const char* method);

    std::filesystem::path _root;  // canonical
    ServerLimits _limits;
    int _listener = -1;
    MHD_Daemon* _daemon = nullptr;
};
