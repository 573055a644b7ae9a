// addon-serve, the static file server of the demo catalogue, run as the program it is.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/authoring/AuthoringTestFiles.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/WebRequest.h"
#include "support/TestHost.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts addon-serve on a free port and reads the address it prints.
class AddonServe {
public:
    explicit AddonServe(const fs::path& folder, std::vector<std::string> extra = {}) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = std::string(AC_BINARY_DIR) + "/bin/addon-serve";
        std::vector<std::string> args{program, folder.string(), "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const auto at = line.find("http://");
        if (at == std::string::npos) throw std::runtime_error("addon-serve printed no address: " + line);
        url = line.substr(at);
        port = std::stoi(url.substr(url.rfind(':') + 1));
    }
    ~AddonServe() {
        if (_pid > 0) Stop();
    }
    // SIGTERM, and the exit status.
    int Stop() {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A line of /proc/PID/status in kB ("VmRSS", "VmHWM").
    long MemoryKb(const std::string& field) const {
        std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
        return -1;
    }

    std::string url;  // "http://127.0.0.1:PORT/"
    int port = 0;

private:
    pid_t _pid = -1;
};

// A sanitizer build of the server pays for its shadow memory on top of its own; a
// megabyte kept per client still shows far above the scaled budget.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr long kSanitizerMemoryFactor = 4;
#else
constexpr long kSanitizerMemoryFactor = 1;
#endif

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends until it closes the connection.
std::string ReadToEnd(int fd) {
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(got));
    return answer;
}

// Sends a request as written, without a client that would tidy the path first, and
// returns the whole answer.
std::string RawRequest(int port, const std::string& target, const std::string& headers = "") {
    const int fd = Connect(port);
    if (fd < 0) return "no connection";
    const std::string request =
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer = ReadToEnd(fd);
    ::close(fd);
    return answer;
}

std::string StatusOfRawRequest(int port, const std::string& target, const std::string& headers = "") {
    const std::string answer = RawRequest(port, target, headers);
    return answer.substr(0, answer.find("\r\n"));
}

// The value of a header field of an answer, or "" when it has none.
std::string HeaderOf(const std::string& answer, const std::string& name) {
    const auto at = answer.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    const auto start = at + name.size() + 4;
    return answer.substr(start, answer.find("\r\n", start) - start);
}

template <class Done>
void WaitFor(Done done) {
    for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(done());
}

class AddonServeTest : public ::testing::Test {
protected:
    AddonServeTest() {
        fs::create_directories(served / "sub");
        fs::create_directories(outside);
        std::ofstream(outside / "secret.txt") << "secret";
        std::ofstream(served / "sub" / "inner.txt") << "inner";
        fs::create_directory_symlink(outside, served / "link");
    }

    Testing::TemporaryFolder folder;
    fs::path served = folder.path() / "served";
    fs::path outside = folder.path() / "outside";
};

TEST_F(AddonServeTest, ServesFilesWithTheirLengthAndStreamsThem) {
    std::string body(3 * 1024 * 1024 + 5, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(served / "castle.mcaddon", std::ios::binary) << body;
    AddonServe server(served);

    Engine::HttpClient client;
    client.SendHead(server.url + "castle.mcaddon");
    WaitFor([&] { return client.IsDone(); });
    const Engine::HttpResponse head = client.TakeResponse();
    EXPECT_EQ(head.statusCode, 200);
    EXPECT_EQ(head.ContentLength(), body.size());

    Engine::WebRequest request(server.url + "castle.mcaddon", folder.path() / "castle.mcaddon");
    request.Send();
    WaitFor([&] { return request.IsDone(); });
    ASSERT_EQ(request.Result(), Engine::WebRequestResult::Success) << request.Error();
    std::ifstream in(folder.path() / "castle.mcaddon", std::ios::binary);
    std::ostringstream got;
    got << in.rdbuf();
    EXPECT_TRUE(got.str() == body);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(AddonServeTest, ServesNothingOutsideItsFolder) {
    AddonServe server(served);
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
    for (const char* escape : {"/../outside/secret.txt", "/%2e%2e/outside/secret.txt", "/sub/../../outside/secret.txt",
                               "/link/secret.txt", "/sub/..%2F..%2Foutside/secret.txt", "/sub", "/"}) {
        EXPECT_EQ(StatusOfRawRequest(server.port, escape), "HTTP/1.1 404 Not Found") << escape;
    }
}

TEST_F(AddonServeTest, ServesRegularFilesOnlyAndAFifoStallsNothing) {
    ASSERT_EQ(::mkfifo((served / "pipe").c_str(), 0600), 0);
    AddonServe server(served);
    // Before, each of these held a worker in open() for ever.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(StatusOfRawRequest(server.port, "/pipe"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(AddonServeTest, AnswersRangesWithThePartOr416) {
    std::ofstream(served / "file.bin", std::ios::binary) << std::string(1000, 'x');
    AddonServe server(served);
    struct Case {
        const char* range;
        const char* status;
        const char* contentRange;
        const char* contentLength;
    };
    for (const Case& c : {
             Case{"bytes=10-19", "HTTP/1.1 206 Partial Content", "bytes 10-19/1000", "10"},
             Case{"bytes=-5000", "HTTP/1.1 206 Partial Content", "bytes 0-999/1000", "1000"},
             Case{"bytes=60000000-", "HTTP/1.1 416 Range Not Satisfiable", "bytes */1000", "0"},
             Case{"bytes=5-2", "HTTP/1.1 200 OK", "", "1000"},
         }) {
        const std::string answer = RawRequest(server.port, "/file.bin", std::string("Range: ") + c.range + "\r\n");
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.range;
        EXPECT_EQ(HeaderOf(answer, "Content-Range"), c.contentRange) << c.range;
        EXPECT_EQ(HeaderOf(answer, "Content-Length"), c.contentLength) << c.range;
        const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
        EXPECT_EQ(std::to_string(body.size()), c.contentLength) << c.range;
    }
}

TEST_F(AddonServeTest, TagsEachFileAndAnswers304ToATagThatStillHolds) {
    std::ofstream(served / "catalogue.json", std::ios::binary) << R"({"Version": 1})";
    AddonServe server(served);
    const std::string first = RawRequest(server.port, "/catalogue.json");
    const std::string tag = HeaderOf(first, "ETag");
    ASSERT_FALSE(tag.empty());
    ASSERT_EQ(tag.front(), '"');
    for (const std::string& noneMatch : {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
        const std::string answer = RawRequest(server.port, "/catalogue.json", "If-None-Match: " + noneMatch + "\r\n");
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 304 Not Modified") << noneMatch;
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "") << noneMatch;
        EXPECT_EQ(HeaderOf(answer, "ETag"), tag) << noneMatch;
    }
    EXPECT_EQ(StatusOfRawRequest(server.port, "/catalogue.json", "If-None-Match: \"other\"\r\n"), "HTTP/1.1 200 OK");

    // A new edition written over the file gets a new tag and is sent whole.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(served / "catalogue.json", std::ios::binary) << R"({"Version": 22})";
    const std::string second = RawRequest(server.port, "/catalogue.json", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(second.substr(0, second.find("\r\n")), "HTTP/1.1 200 OK");
    EXPECT_NE(HeaderOf(second, "ETag"), tag);
    EXPECT_EQ(second.substr(second.find("\r\n\r\n") + 4), R"({"Version": 22})");
}

TEST_F(AddonServeTest, RefusesTooManyOrTooLargeHeadersWithinItsMemory) {
    AddonServe server(served);
    std::string many;
    for (int i = 0; i < 101; ++i) many += "X-Field-" + std::to_string(i) + ": 1\r\n";
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt", many), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt", "X-Big: " + std::string(64 * 1024, 'b') + "\r\n"),
              "HTTP/1.1 431 Request Header Fields Too Large");

    // Twenty clients that each send a megabyte of header lines: each costs the server
    // one connection's buffer, not the megabyte.
    const long before = server.MemoryKb("VmRSS");
    const std::string lines = [] {
        std::string text;
        while (text.size() < 1024 * 1024) text += "X-Field: 1\r\n";
        return text;
    }();
    std::vector<int> clients;
    for (int i = 0; i < 20; ++i) clients.push_back(Connect(server.port));
    for (const int fd : clients) {
        const std::string head = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    }
    for (const int fd : clients) {
        // The server answers and closes once its buffer is full; the rest may bounce.
        ::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
        const std::string answer = ReadToEnd(fd);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 431 Request Header Fields Too Large");
        ::close(fd);
    }
    EXPECT_LT(server.MemoryKb("VmHWM") - before, 8 * 1024 * kSanitizerMemoryFactor);
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
}

TEST_F(AddonServeTest, IdleConnectionsPastTheCapWaitAndStallNobodyElse) {
    AddonServe server(served, {"--max-connections", "4", "--threads", "1"});
    // Each held connection is being served: a request on it is answered at once.
    std::vector<int> idle;
    const std::string keepAlive = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int i = 0; i < 4; ++i) {
        idle.push_back(Connect(server.port));
        ::send(idle.back(), keepAlive.data(), keepAlive.size(), MSG_NOSIGNAL);
        char buffer[512];
        ASSERT_GT(::recv(idle.back(), buffer, sizeof buffer, 0), 0);
    }
    // A fifth client is not taken while the four are held...
    const int fifth = Connect(server.port);
    const std::string request = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fifth, request.data(), request.size(), MSG_NOSIGNAL);
    pollfd waiting{fifth, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 200), 0);
    // ...and is answered as soon as one of them goes.
    ::close(idle.back());
    idle.pop_back();
    const std::string answer = ReadToEnd(fifth);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
    ::close(fifth);
    for (const int fd : idle) ::close(fd);
}

TEST_F(AddonServeTest, RefusesBadArgumentsAndABusyPortWithExitStatus2) {
    AddonServe running(served);
    const std::string program = std::string(AC_BINARY_DIR) + "/bin/addon-serve";
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    for (const Case& c : {
             Case{{served.string(), "--port", std::to_string(running.port)}, "Address already in use"},
             Case{{served.string(), "--port", "abc"}, "--port"},
             Case{{served.string(), "--port", "70000"}, "--port"},
             Case{{served.string(), "--host", ""}, "address to listen on is empty"},
             Case{{served.string(), "--host", "no.such.host.invalid"}, "cannot listen"},
             Case{{(folder.path() / "missing").string()}, "not a folder"},
             Case{{}, "DIR"},
         }) {
        std::vector<std::string> arguments{program};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto run = AuthoringTests::RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The file is still served by the first server alone.
    EXPECT_EQ(StatusOfRawRequest(running.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
}

TEST_F(AddonServeTest, PrintsAnIpv6AddressInBrackets) {
    const int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 loopback{};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    const bool hasIpv6 = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0;
    if (probe >= 0) ::close(probe);
    if (!hasIpv6) GTEST_SKIP() << "no IPv6 loopback here";
    AddonServe server(served, {"--host", "::1"});
    EXPECT_EQ(server.url.substr(0, 12), "http://[::1]");
    EXPECT_EQ(server.url.back(), '/');
}

}  // namespace
