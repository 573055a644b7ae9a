#pragma once
// A static file server for the demo catalogue and for tests: it serves the files of
// one folder over HTTP, streaming each file in chunks (never a whole file in memory),
// answers HEAD with the file's Content-Length, and never serves anything outside the
// folder (no "..", no symbolic link that leads out).
//
//   StaticFileServer server("/srv/addons");
//   int port = server.Bind("127.0.0.1", 0);    // 0: any free port
//   server.Run();                              // until Stop() from another thread

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

class StaticFileServer {
public:
    // Throws std::runtime_error when the folder does not exist.
    explicit StaticFileServer(const std::filesystem::path& folder);
    ~StaticFileServer();
    StaticFileServer(const StaticFileServer&) = delete;
    StaticFileServer& operator=(const StaticFileServer&) = delete;

    // The port it listens on; std::runtime_error when it cannot listen.
    int Bind(const std::string& host, int port);
    void Run();
    void Stop();

    // The file a request path names inside the folder, or nullopt.
    std::optional<std::filesystem::path> Resolve(const std::string& requestPath) const;

private:
    std::filesystem::path _root;  // canonical
    std::unique_ptr<httplib::Server> _server;
};
