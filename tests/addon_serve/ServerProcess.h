#pragma once
// Server programs that the tests start as child processes on free loopback ports:
// addon-serve itself, Debian's nginx with a configuration of the test's own, Python's
// http.server. A program that is not installed is told apart from one that fails.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace AddonServeTests {

namespace fs = std::filesystem;

inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return 0;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

inline bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Whether what listens on the port serves `path` with `token` in it: a port taken
// between its choice and the server's start (tests run side by side) belongs to
// someone else, and the answer tells which.
inline bool Serves(int port, const std::string& path, const std::string& token) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t got; answer.size() < 65536 && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return answer.find(token) != std::string::npos;
}

// A server program as a child process, stopped with SIGTERM at the end.
class ChildServer {
public:
    // Empty `why` once it accepts connections on `port`; otherwise the reason it did not.
    ChildServer(std::vector<std::string> args, int port, const fs::path& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&_pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            _pid = -1;
            why = args[0] + " cannot be started";
            missing = true;
            return;
        }
        for (int i = 0; i < 500; ++i) {
            if (Accepts(port)) return;
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                std::ifstream in(log);
                std::ostringstream text;
                text << in.rdbuf();
                why = args[0] + " ended at once: " + text.str();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why = args[0] + " does not accept connections";
    }
    ~ChildServer() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    std::string why;
    // The program could not be started at all (not installed): trying again is no use.
    bool missing = false;

private:
    pid_t _pid = -1;
};

// A server started by `start(port)` on a free port, made sure of by a file only it
// serves (written into `www`); a port someone else took meanwhile (tests run side by
// side) is given up for another. The server's `why` is empty when it runs.
template <class Start>
std::unique_ptr<ChildServer> StartOnFreePort(const fs::path& www, const std::string& name, int& port, Start start) {
    const std::string token = "served for " + std::to_string(::getpid()) + " " +
                              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + " " + name;
    std::ofstream(www / "whoami.txt") << token;
    std::unique_ptr<ChildServer> server;
    for (int attempt = 0; attempt < 8; ++attempt) {
        port = FreePort();
        server = start(port);
        if (server->missing) return server;
        if (server->why.empty() && Serves(port, "/whoami.txt", token)) return server;
        if (server->why.empty()) server->why = "another server answered on port " + std::to_string(port);
    }
    return server;
}

// The command line of nginx serving `www` on 127.0.0.1:`port`, with everything it
// writes kept under `root`. `extra` goes into the server block.
inline std::vector<std::string> NginxCommand(const fs::path& root, const fs::path& www, int port,
                                             const std::string& extra = "") {
    const fs::path conf = root / "nginx.conf";
    std::ofstream(conf) << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                        << "pid " << (root / "nginx.pid").string() << ";\n"
                        << "error_log " << (root / "error.log").string() << ";\n"
                        << "events { worker_connections 64; }\nhttp {\n  access_log off;\n"
                        << "  client_body_temp_path " << (root / "body").string() << ";\n"
                        << "  proxy_temp_path " << (root / "proxy").string() << ";\n"
                        << "  fastcgi_temp_path " << (root / "fastcgi").string() << ";\n"
                        << "  uwsgi_temp_path " << (root / "uwsgi").string() << ";\n"
                        << "  scgi_temp_path " << (root / "scgi").string() << ";\n"
                        << "  server { listen 127.0.0.1:" << port << "; root " << www.string() << "; " << extra
                        << " }\n}\n";
    return {"nginx", "-p", root.string(), "-c", conf.string(), "-e", (root / "error.log").string()};
}

}  // namespace AddonServeTests
