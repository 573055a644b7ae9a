// addon-serve, the static file server of the demo catalogue, run as the program it is.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/authoring/AuthoringTestFiles.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/WebRequest.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

// Handed to posix_spawn, so the server runs with the same environment as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts addon-serve on a free port and reads the address it prints.
class AddonServe {
public:
    // `log`: where its standard error goes; empty keeps the test's own.
    explicit AddonServe(const fs::path& folder, std::vector<std::string> extra = {}, const fs::path& log = {}) {
        // The pipe carries the server's standard output to this process; the address line is the
        // one thing read from it.
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The log is truncated when it is opened, so it holds the output of this run alone.
        if (!log.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        const std::string program = std::string(AC_BINARY_DIR) + "/bin/addon-serve";
        // Port 0 lets the kernel choose a free port, so servers of several tests can run side by
        // side. The extra options come after it.
        std::vector<std::string> args{program, folder.string(), "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        // argv points into the strings of args, so args must neither change nor go away before the
        // spawn. The list ends with a null pointer, as exec expects.
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // posix_spawn returns its error number rather than setting errno, so any value but 0 is a
        // failure.
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
        // The parent's copy of the write end is closed by now. A server that exits without
        // printing therefore ends the read with EOF, where an open copy here would block it for
        // good. Reading byte by byte stops exactly at the end of the first line.
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const auto at = line.find("http://");
        if (at == std::string::npos) throw std::runtime_error("addon-serve printed no address: " + line);
        url = line.substr(at);
        port = std::stoi(url.substr(url.rfind(':') + 1));
    }
    // A test that has called Stop itself leaves _pid at -1, and nothing is signalled a second
    // time.
    ~AddonServe() {
        if (_pid > 0) Stop();
    }
    // SIGTERM, and the exit status.
    int Stop() {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        // Once waited for, the process id may be given to another process, so it must not be used
        // again.
        _pid = -1;
        // A server killed by a signal, or crashed, gives -1, so a test that expects 0 fails on it
        // too.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A line of /proc/PID/status in kB ("VmRSS", "VmHWM").
    long MemoryKb(const std::string& field) const {
        // Finds the line that starts with the field name and a colon; stol skips the blanks and
        // stops at the unit, so "VmRSS:   5120 kB" gives 5120. The result is -1 when the field or
        // the process is not there. VmRSS is the memory resident now, VmHWM its peak since the
        // start.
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
// The memory budgets below are multiplied by this; an ordinary build is held to them as written.
constexpr long kSanitizerMemoryFactor = 1;
#endif

// Opens a blocking connection to 127.0.0.1. The caller owns the descriptor and closes it; -1 means
// that the connection failed.
int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A server that never answers fails the test instead of hanging it.
    const timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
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
    // EOF, a reset and the ten-second receive timeout all end the loop alike, so a server that
    // stalls yields a short answer rather than an error.
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(got));
    return answer;
}

// Sends a request as written, without a client that would tidy the path first, and
// returns the whole answer.
std::string RawRequest(int port, const std::string& target, const std::string& headers = "") {
    // The request asks for "Connection: close" because ReadToEnd waits for the end of the
    // connection, not of the answer. Each line in `headers` must bring its own CRLF, as the empty
    // line that ends the head follows directly after them.
    const int fd = Connect(port);
    if (fd < 0) return "no connection";
    const std::string request =
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer = ReadToEnd(fd);
    ::close(fd);
    return answer;
}

// Sends `bytes` as they are and returns all that comes back until the server closes
// the connection, or "<open>" appended when it keeps it open past `wait`.
std::string Exchange(int port, const std::string& bytes, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    const int fd = Connect(port);
    if (fd < 0) return "no connection";
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    // One deadline for the whole exchange: every poll gets just the time that is left, so a server
    // sending small pieces cannot stretch the wait.
    const auto until = std::chrono::steady_clock::now() + wait;
    char buffer[4096];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        // poll is not called once the time is used up: a negative timeout would make it wait
        // without limit.
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            answer += "<open>";
            break;
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // EOF and a reset both count as closed, so neither adds the "<open>" mark.
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

// How long until the server ends the connection (EOF or reset), at most `limit`.
std::chrono::milliseconds TimeToClose(int fd, std::chrono::milliseconds limit) {
    // Reads and throws away whatever arrives, since the end of the stream shows only after the
    // bytes before it are taken. The poll waits 50 ms at most, so the limit is looked at often
    // even when nothing comes. A connection that stays open gives a result of at least `limit`,
    // which callers compare against.
    const auto start = std::chrono::steady_clock::now();
    char buffer[65536];
    while (std::chrono::steady_clock::now() - start < limit) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0) continue;
        if (::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// The first line of the answer, without its CRLF. When there was no connection the text holds no
// CRLF and comes back whole, so a failed comparison shows the cause.
std::string StatusOfRawRequest(int port, const std::string& target, const std::string& headers = "") {
    const std::string answer = RawRequest(port, target, headers);
    return answer.substr(0, answer.find("\r\n"));
}

// The value of a header field of an answer, or "" when it has none.
std::string HeaderOf(const std::string& answer, const std::string& name) {
    // The leading CRLF ties the match to the start of a line, so "Length" does not match inside
    // "Content-Length". The comparison is case-sensitive.
    const auto at = answer.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    // Four characters surround the name, the CRLF before it and the colon and space after it: for
    // "ETag" the value starts 8 past the match.
    const auto start = at + name.size() + 4;
    return answer.substr(start, answer.find("\r\n", start) - start);
}

// Gives each test a served folder with one small file in it, and beside it a folder with a file
// that must not get out. The link inside the served folder leads to the outside one, so a path
// without any ".." can reach it too. Tests add their own files before or after they start the
// server.
class AddonServeTest : public ::testing::Test {
protected:
    AddonServeTest() {
        fs::create_directories(served / "sub");
        fs::create_directories(outside);
        std::ofstream(outside / "secret.txt") << "secret";
        std::ofstream(served / "sub" / "inner.txt") << "inner";
        fs::create_directory_symlink(outside, served / "link");
    }

    // Declared first because the two paths below are built from it, and members are initialised in
    // this order.
    Testing::TemporaryFolder folder;
    fs::path served = folder.path() / "served";
    fs::path outside = folder.path() / "outside";
};

TEST_F(AddonServeTest, ServesFilesWithTheirLengthAndStreamsThem) {
    // The odd five bytes make the length no multiple of a block size, so the last piece sent is a
    // short one.
    std::string body(3 * 1024 * 1024 + 5, '\0');
    // The pattern repeats every 251 bytes (0, 138, 25, ...). As 251 is prime and divides no power
    // of two, a block of 4096 bytes that is lost, doubled or swapped shifts the pattern and shows
    // in the comparison.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(served / "castle.mcaddon", std::ios::binary) << body;
    AddonServe server(served);

    Engine::HttpClient client;
    // A HEAD answer has no body, so the length must come from the file itself.
    client.SendHead(server.url + "castle.mcaddon");
    ASSERT_TRUE(Testing::WaitUntil([&] { return client.IsDone(); }));
    const Engine::HttpResponse head = client.TakeResponse();
    EXPECT_EQ(head.statusCode, 200);
    EXPECT_EQ(head.ContentLength(), body.size());

    // The download goes to the temporary folder beside the served one, so the original is not
    // overwritten.
    Engine::WebRequest request(server.url + "castle.mcaddon", folder.path() / "castle.mcaddon");
    request.Send();
    ASSERT_TRUE(Testing::WaitUntil([&] { return request.IsDone(); }));
    ASSERT_EQ(request.Result(), Engine::WebRequestResult::Success) << request.Error();
    std::ifstream in(folder.path() / "castle.mcaddon", std::ios::binary);
    std::ostringstream got;
    got << in.rdbuf();
    // Compared as a bool, so that a failure does not print three megabytes.
    EXPECT_TRUE(got.str() == body);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(AddonServeTest, ServesNothingOutsideItsFolder) {
    AddonServe server(served);
    // A file that is there comes first: without it, a server that answers 404 to everything would
    // pass.
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
    // Plain and percent-encoded dots, encoded slashes and the symbolic link all aim at the file
    // outside. The last two name folders, which get the same 404: there is no listing to be had.
    for (const char* escape : {"/../outside/secret.txt", "/%2e%2e/outside/secret.txt", "/sub/../../outside/secret.txt",
                               "/link/secret.txt", "/sub/..%2F..%2Foutside/secret.txt", "/sub", "/"}) {
        EXPECT_EQ(StatusOfRawRequest(server.port, escape), "HTTP/1.1 404 Not Found") << escape;
    }
}

TEST_F(AddonServeTest, ServesRegularFilesOnlyAndAFifoStallsNothing) {
    // Opening a FIFO to read blocks until somebody opens it to write, and nobody does here.
    ASSERT_EQ(::mkfifo((served / "pipe").c_str(), 0600), 0);
    AddonServe server(served);
    // Before, each of these held a worker in open() for ever.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(StatusOfRawRequest(server.port, "/pipe"), "HTTP/1.1 404 Not Found");
    // Forty requests for the pipe have gone before; an ordinary file must still get its answer.
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(AddonServeTest, AnswersRangesWithThePartOr416) {
    std::ofstream(served / "file.bin", std::ios::binary) << std::string(1000, 'x');
    AddonServe server(served);
    // What a Range header must bring. An empty contentRange means that the field is absent, as
    // HeaderOf returns "" for that.
    struct Case {
        const char* range;
        const char* status;
        const char* contentRange;
        const char* contentLength;
    };
    // Both ends of a range count, so 10-19 is ten bytes. A suffix longer than the file is cut to
    // the whole file but stays a 206. A start past the end is a 416 that names the size. A range
    // with its end before its start is no valid range, so it is ignored and the whole file comes
    // with a 200.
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
        // The body begins after the empty line, four characters past the start of the match. Its
        // real size is held against the length that was announced.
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
    // An entity tag is a quoted string, and the quotes are part of the value that is sent back
    // below.
    ASSERT_EQ(tag.front(), '"');
    // If-None-Match compares weakly, so the W/ prefix makes no difference. One match in a list is
    // enough, and the star matches any file that exists.
    for (const std::string& noneMatch : {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
        const std::string answer = RawRequest(server.port, "/catalogue.json", "If-None-Match: " + noneMatch + "\r\n");
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 304 Not Modified") << noneMatch;
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "") << noneMatch;
        EXPECT_EQ(HeaderOf(answer, "ETag"), tag) << noneMatch;
    }
    EXPECT_EQ(StatusOfRawRequest(server.port, "/catalogue.json", "If-None-Match: \"other\"\r\n"), "HTTP/1.1 200 OK");

    // A new edition written over the file gets a new tag and is sent whole.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The new text is one byte longer, 15 instead of 14, and the pause above sets its time apart
    // as well, so the size and the time both tell the editions apart.
    std::ofstream(served / "catalogue.json", std::ios::binary) << R"({"Version": 22})";
    const std::string second = RawRequest(server.port, "/catalogue.json", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(second.substr(0, second.find("\r\n")), "HTTP/1.1 200 OK");
    EXPECT_NE(HeaderOf(second, "ETag"), tag);
    EXPECT_EQ(second.substr(second.find("\r\n\r\n") + 4), R"({"Version": 22})");
}

TEST_F(AddonServeTest, RefusesTooManyOrTooLargeHeadersWithinItsMemory) {
    AddonServe server(served);
    std::string many;
    // With the Host and Connection lines of RawRequest the head has 103 fields. They are short, so
    // it is their number that is refused here; the next request has few fields and one of 64 KiB.
    for (int i = 0; i < 101; ++i) many += "X-Field-" + std::to_string(i) + ": 1\r\n";
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt", many), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt", "X-Big: " + std::string(64 * 1024, 'b') + "\r\n"),
              "HTTP/1.1 431 Request Header Fields Too Large");

    // Twenty clients that each send a megabyte of header lines: each costs the server
    // one connection's buffer, not the megabyte.
    const long before = server.MemoryKb("VmRSS");
    // Lines of 12 bytes, repeated until they fill a megabyte. No empty line follows, so the head
    // never ends.
    const std::string lines = [] {
        std::string text;
        while (text.size() < 1024 * 1024) text += "X-Field: 1\r\n";
        return text;
    }();
    std::vector<int> clients(20);
    // All twenty connections are open with a started head before the first megabyte goes out, so
    // the server has them all at the same time.
    for (int& fd : clients) fd = Connect(server.port);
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
    // Read from the peak, because the buffers may be freed again by now. Twenty whole megabytes
    // held together would add about 20 MiB, well over the 8 MiB allowed.
    EXPECT_LT(server.MemoryKb("VmHWM") - before, 8 * 1024 * kSanitizerMemoryFactor);
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
}

// Fills the server up to its cap, checks that one client more is turned away, then frees a place
// and checks that it can be used again.
TEST_F(AddonServeTest, ConnectionsPastTheCapsAreClosedAtOnceAndStallNobodyElse) {
    struct Case {
        // Each case needs at least two entries here, as the first two make up the label of its
        // failures. `held` equals the cap that the options set.
        std::vector<std::string> options;
        int held;
    };
    // The total cap is tried with one thread and with three: it must stay 4 for the whole server,
    // whatever the number of threads. The last case reaches the cap for a single address instead.
    for (const Case& c : {Case{{"--max-connections", "4", "--threads", "1"}, 4},
                          Case{{"--max-connections", "4", "--threads", "3"}, 4}, Case{{"--max-per-client", "3"}, 3}}) {
        const std::string options = c.options[0] + " " + c.options[1];
        AddonServe server(served, c.options);
        // Each held connection is being served: a request on it is answered at once.
        std::vector<int> held;
        // HTTP/1.1 keeps the connection unless told otherwise, so each of these goes on taking a
        // place after its answer.
        const std::string keepAlive = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int i = 0; i < c.held; ++i) {
            held.push_back(Connect(server.port));
            ::send(held.back(), keepAlive.data(), keepAlive.size(), MSG_NOSIGNAL);
            char buffer[512];
            ASSERT_GT(::recv(held.back(), buffer, sizeof buffer, 0), 0) << options;
        }
        // One more is closed at once, not left waiting in the queue...
        const int refused = Connect(server.port);
        // The kernel completes the connection before the server accepts it, so connecting succeeds
        // even past the cap. The refusal shows as an early close.
        ASSERT_GE(refused, 0);
        EXPECT_LT(TimeToClose(refused, std::chrono::seconds(5)).count(), 1000) << options;
        ::close(refused);
        // ...and once one of the held ones goes, a new client is served.
        ::close(held.back());
        // Its descriptor is closed already; left in the list, the number would be closed again at
        // the end, when it may belong to another connection.
        held.pop_back();
        std::string answer;
        // The server learns of the closed connection in its own time, so the request is repeated
        // for up to 200 pauses of 10 ms, about two seconds. An attempt that is still refused
        // returns no status line and the loop goes on.
        for (int attempt = 0; attempt < 200 && answer.rfind("HTTP/1.1 200", 0) != 0; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            answer = RawRequest(server.port, "/sub/inner.txt");
        }
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK") << options;
        for (const int fd : held) ::close(fd);
    }
}

// A connection from 127.0.0.`host`, so that many of them stay under the per-client cap;
// `receiveBuffer` (set before the connection, as a window shrunk later stalls it) makes
// a client that takes the answer slowly.
int ConnectFrom(int host, int port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(host - 1));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Tests that judge times skip themselves when this is true, as the instrumentation slows the
// server down.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_F(AddonServeTest, WithTwoThousandConnectionsHeldEachNewRequestIsAnsweredAtOnce) {
    if (kSanitized) GTEST_SKIP() << "a bound on the answer's time is judged on the optimised build only";
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit to the hard one. The server inherits the limits of the process that
    // starts it, so this has to come before it is spawned. 2200 leaves room above the 2000
    // connections for the other files.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 2200) GTEST_SKIP() << "this process may open only " << files.rlim_cur << " files";
    // Before, the cap was split between the loops, which were counted from every core of
    // the machine: a loop could refuse new connections while others had room, and a new
    // request waited in the queue for seconds.
    AddonServe server(served, {"--head-timeout", "60", "--idle-timeout", "60"});
    // Idle connections have sent nothing, trickling ones a head without its end. The two 60-second
    // timeouts above keep the server from closing either kind while the test runs.
    std::vector<int> idle;
    std::vector<int> trickling;
    const std::string head = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < 2000; ++i) {
        const int fd = ConnectFrom(2 + i / 60, server.port);
        ASSERT_GE(fd, 0) << i;
        if (i % 2 == 0) {
            idle.push_back(fd);
        } else {
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            trickling.push_back(fd);
        }
    }
    const std::string request = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::int64_t worst = 0;
    for (int i = 0; i < 20; ++i) {
        // The trickling ones keep the loops busy meanwhile.
        const std::string field = "X-Slow-" + std::to_string(i) + ": 1\r\n";
        // Each round takes the next fifty: round 3 writes to numbers 150 to 199. Twenty rounds of
        // fifty reach each of the 1000 trickling connections once.
        for (std::size_t t = static_cast<std::size_t>(i) * 50; t < static_cast<std::size_t>(i + 1) * 50; ++t) {
            ::send(trickling[t % trickling.size()], field.data(), field.size(), MSG_NOSIGNAL);
        }
        // The clock starts before the connection is made, so time spent waiting to be accepted
        // counts as well.
        const auto start = std::chrono::steady_clock::now();
        const int fd = Connect(server.port);
        ASSERT_GE(fd, 0);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        const std::string answer = ReadToEnd(fd);
        ::close(fd);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        worst = std::max<std::int64_t>(worst, took);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK") << i;
        // Locked out, a request waited for tens of seconds; served at once it
        // takes milliseconds, and the bound leaves room for a machine under load.
        EXPECT_LT(took, 2000) << "request " << i << " of 20 waited";
    }
    // The held ones were being served all along, not left in the queue: one of each
    // kind gets its answer.
    const std::string rest = "\r\n";
    ::send(trickling.back(), rest.data(), rest.size(), MSG_NOSIGNAL);
    ::send(idle.front(), request.data(), request.size(), MSG_NOSIGNAL);
    // The empty line has completed the head of the trickling connection, while the idle one has
    // just sent its first request.
    for (const int fd : {trickling.back(), idle.front()}) {
        // One byte is held back from recv and the array starts zeroed, so the text is always
        // terminated. Twelve characters reach to the end of the status code.
        char buffer[16] = {};
        ASSERT_GT(::recv(fd, buffer, sizeof buffer - 1, 0), 0);
        EXPECT_EQ(std::string(buffer).substr(0, 12), "HTTP/1.1 200");
    }
    for (const int fd : idle) ::close(fd);
    for (const int fd : trickling) ::close(fd);
    // Goes into the test report, so that the slowest answer can be followed even when the test
    // passes.
    RecordProperty("worst_ms", static_cast<int>(worst));
}

// Holds eighty answers half sent, looks at the peak memory and then reads every answer to its end,
// so that saving memory cannot come at the price of a damaged body.
TEST_F(AddonServeTest, SmallFilesSentFromMemoryArriveWholeAndAreNotKeptWhileClientsReadSlowly) {
    // 1 MiB, the largest file that is read into memory, to 80 clients that read slowly:
    // a body kept past its send (or one read whole for each client past the budget)
    // would show as 80 MiB.
    std::string body(1024 * 1024, '\0');
    // The 251-byte pattern again, so that a piece sent twice or left out shows.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(served / "castle.mcaddon", std::ios::binary) << body;
    AddonServe server(served);
    const long before = server.MemoryKb("VmRSS");
    std::vector<int> clients;
    const std::string request = "GET /castle.mcaddon HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < 80; ++i) {
        const int fd = ConnectFrom(2 + i / 60, server.port, 4096);
        ASSERT_GE(fd, 0);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        clients.push_back(fd);
    }
    // Nothing is read during this pause: the server gets time to take up all the requests and run
    // into the full buffers before its peak is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // 48 MiB lies clearly under the 80 MiB that one copy for each client would take.
    EXPECT_LT(server.MemoryKb("VmHWM") - before, 48 * 1024 * kSanitizerMemoryFactor);
    for (const int fd : clients) {
        const std::string answer = ReadToEnd(fd);
        ::close(fd);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
        EXPECT_TRUE(answer.substr(answer.find("\r\n\r\n") + 4) == body) << answer.size() << " bytes";
    }
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(AddonServeTest, AHeadThatTricklesIsCutAtItsDeadlineWhileIdleKeepAliveStays) {
    // The two timeouts lie far apart, so the time of the close tells which of them ended the
    // connection.
    AddonServe server(served, {"--head-timeout", "1", "--idle-timeout", "30"});
    // A header line every 200 ms keeps the idle timeout away for ever.
    const int trickler = Connect(server.port);
    const std::string line = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ::send(trickler, line.data(), line.size(), MSG_NOSIGNAL);
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // At most fifty rounds of 200 ms, so a server that never cuts the head off fails the test
    // after about ten seconds.
    for (int i = 0; i < 50 && !closed; ++i) {
        const std::string field = "X-Slow-" + std::to_string(i) + ": 1\r\n";
        ::send(trickler, field.data(), field.size(), MSG_NOSIGNAL);
        // The wait for the close is also the pause between two lines. It comes to 200 ms or more
        // if the connection is still open, so anything below means that the server closed it.
        closed = TimeToClose(trickler, std::chrono::milliseconds(200)).count() < 200;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(closed);
    // A close well before the second is up would have some other cause than the deadline. The
    // upper bound leaves room for a loaded machine and stays far below the idle timeout of 30 s.
    EXPECT_GE(took.count(), 900);
    EXPECT_LT(took.count(), 3000);
    ::close(trickler);

    // A kept-alive connection may idle past the head timeout before its next request.
    const int kept = Connect(server.port);
    const std::string request = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Sends one request on the kept connection and returns the status line of its answer.
    auto answerOn = [&] {
        ::send(kept, request.data(), request.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[4096];
        ssize_t got = 0;
        // The connection stays open, so no EOF marks the end of the answer; the last bytes of the
        // file do. If the server closes or the receive timeout strikes, the loop ends as well and
        // the status line shows what came.
        while (!answer.ends_with("inner") && (got = ::recv(kept, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
        return answer.substr(0, answer.find("\r\n"));
    };
    EXPECT_EQ(answerOn(), "HTTP/1.1 200 OK");
    // Longer than the head timeout of 1 s, shorter than the idle timeout of 30 s. The second
    // answer comes only if the head deadline does not run between two requests.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(answerOn(), "HTTP/1.1 200 OK");
    ::close(kept);
}

TEST_F(AddonServeTest, AFileTruncatedWhileItIsSentEndsItsAnswerAtOnce) {
    {
        // The inner block closes the stream, so all 64 MiB are written before the server starts.
        std::ofstream big(served / "big.bin", std::ios::binary);
        const std::string block(1024 * 1024, 'b');
        for (int i = 0; i < 64; ++i) big << block;
    }
    AddonServe server(served, {"--idle-timeout", "30"});
    const int fd = Connect(server.port);
    // A small receive buffer keeps the transfer from running ahead, so that most of the file is
    // still unsent when it is cut.
    const int small = 64 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const std::string request = "GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[4096];
    // The first bytes prove that the answer has begun, with the full length already promised in
    // its head.
    ASSERT_GT(::recv(fd, buffer, sizeof buffer, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The promised length can no longer be met, and closing the connection is how the client
    // learns that the body is incomplete.
    fs::resize_file(served / "big.bin", 1024 * 1024);
    // Before, the connection hung until the idle timeout.
    EXPECT_LT(TimeToClose(fd, std::chrono::seconds(20)).count(), 3000);
    ::close(fd);
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
}

// Fills whatever the server keeps with two rounds of requests, changes every file in a different
// way while one answer is under way, and then compares both the new answers and the old one.
TEST_F(AddonServeTest, AKeptFileIsServedAsItIsNowHoweverItChanged) {
    // Small files whose last change lies behind the clock are kept in memory: each way
    // of changing one must show in the next answer, and an answer being sent when its
    // file changes goes out whole as it was.
    const std::string before(1000, 'a');
    // As long as `before`, so that for two of the files the size does not give the change away.
    const std::string after(1000, 'b');
    const std::string large(1024 * 1024, 'a');
    const char* names[] = {"inplace.bin", "renamed.bin", "shorter.bin", "longer.bin", "large.bin"};
    // "large.bin" is the one name whose second letter is an 'a', so it alone gets the large
    // content.
    for (const char* name : names) std::ofstream(served / name, std::ios::binary) << (name[1] == 'a' ? large : before);
    // True once the last status change of each file is at least 2.5 s old. It goes by ctime, as
    // that is the time that utimensat cannot set back.
    auto settled = [&] {
        struct stat info {};
        for (const char* name : names) {
            ::stat((served / name).c_str(), &info);
            const auto changed =
                std::chrono::seconds(info.st_ctim.tv_sec) + std::chrono::nanoseconds(info.st_ctim.tv_nsec);
            if (std::chrono::system_clock::now().time_since_epoch() - changed < std::chrono::milliseconds(2500))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(Testing::WaitUntil(settled, {std::chrono::seconds(20), std::chrono::milliseconds(50)}));
    AddonServe server(served);
    auto bodyOf = [&](const char* name) {
        const std::string answer = RawRequest(server.port, std::string("/") + name);
        return answer.substr(answer.find("\r\n\r\n") + 4);
    };
    for (const char* name : names) {
        // Asked twice, so that the second answer can come from memory when the first has read the
        // file. Both must be right.
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(bodyOf(name) == (name[1] == 'a' ? large : before)) << name;
    }
    // A client that reads slowly takes the large file while it changes.
    const int slow = ConnectFrom(2, server.port, 4096);
    const std::string request = "GET /large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(slow, request.data(), request.size(), MSG_NOSIGNAL);
    char first[1024];
    // The answer is under way once the first bytes are here; the changes below must not come
    // before that.
    const ssize_t got = ::recv(slow, first, sizeof first, 0);
    ASSERT_GT(got, 0);

    struct stat old {};
    ::stat((served / "inplace.bin").c_str(), &old);
    // Put back after the writing, so that size and modification time are both what they were and
    // just the ctime, or the file behind the name, differs.
    const timespec times[2] = {old.st_atim, old.st_mtim};
    // The same size and the same modification time, written in place or renamed over.
    std::ofstream(served / "inplace.bin", std::ios::binary) << after;
    ::utimensat(AT_FDCWD, (served / "inplace.bin").c_str(), times, 0);
    // Written under another name and moved over the old one: the name then leads to a different
    // file, whose size and modification time are the same.
    std::ofstream(served / "renamed.tmp", std::ios::binary) << after;
    ::utimensat(AT_FDCWD, (served / "renamed.tmp").c_str(), times, 0);
    fs::rename(served / "renamed.tmp", served / "renamed.bin");
    fs::resize_file(served / "shorter.bin", 10);
    std::ofstream(served / "longer.bin", std::ios::binary | std::ios::app) << "more";
    // Opening it like this empties the file in place and then writes it anew, while the slow
    // client still waits for most of the old content.
    std::ofstream(served / "large.bin", std::ios::binary) << std::string(large.size(), 'b');

    // The message counts the letters of the old content, so a failure tells a stale answer from a
    // mixed one.
    auto expectNow = [&](const char* name, const std::string& now) {
        const std::string body = bodyOf(name);
        EXPECT_TRUE(body == now) << name << ": " << body.size() << " bytes, "
                                 << std::count(body.begin(), body.end(), 'a') << " of them as before";
    };
    expectNow("inplace.bin", after);
    expectNow("renamed.bin", after);
    expectNow("shorter.bin", before.substr(0, 10));
    expectNow("longer.bin", before + "more");
    expectNow("large.bin", std::string(large.size(), 'b'));
    const std::string rest = ReadToEnd(slow);
    ::close(slow);
    // The start that was read before the changes and the rest read after them make up one answer,
    // and no byte of the new content may be in it.
    const std::string whole = std::string(first, static_cast<std::size_t>(got)) + rest;
    const std::string body = whole.substr(whole.find("\r\n\r\n") + 4);
    EXPECT_TRUE(body == large) << body.size() << " bytes, " << std::count(body.begin(), body.end(), 'b') << " new";
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(AddonServeTest, RefusesBadArgumentsAndABusyPortWithExitStatus2) {
    // Holds a port for the first case, and must outlast the others unharmed.
    AddonServe running(served);
    const std::string program = std::string(AC_BINARY_DIR) + "/bin/addon-serve";
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each message is just the part that tells this refusal from the others, looked for anywhere
    // in the standard error. The last case passes no arguments at all, so the usage text has to
    // name DIR.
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
    // Finds out whether the machine has an IPv6 loopback by binding to it on a port of the
    // kernel's choice. Without this, a machine that has none would fail the test for no fault of
    // the server.
    const int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 loopback{};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    const bool hasIpv6 = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0;
    if (probe >= 0) ::close(probe);
    if (!hasIpv6) GTEST_SKIP() << "no IPv6 loopback here";
    AddonServe server(served, {"--host", "::1"});
    // Twelve characters take in the scheme and the bracketed address. The brackets keep the colons
    // of the address apart from the one before the port.
    EXPECT_EQ(server.url.substr(0, 12), "http://[::1]");
    EXPECT_EQ(server.url.back(), '/');
}

TEST_F(AddonServeTest, RefusesFramingThatCouldSmuggleARequestAndClosesTheConnection) {
    AddonServe server(served);
    // Each case is followed on the same connection by a request that a peer reading
    // the framing differently would take as the next one; it must never be answered.
    const std::string smuggled = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Smuggled: 1\r\n\r\n";
    // A head without its empty line: each case adds its own fields and ends the head itself.
    const std::string get = "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Case {
        std::string head;
        const char* status;
    };
    // The first case gives two lengths, 0 and the 63 bytes of the request that follows. A peer
    // that believes the 63 takes that request for a body, one that believes the 0 takes it for the
    // next request. The others mix a length with chunks, put a blank before the colon, name
    // codings that do not end in chunked or are not known, or have a missing, double, malformed or
    // empty Host. The last uses chunks in HTTP/1.0, which does not have them.
    const Case cases[] = {
        {get + "Content-Length: 0\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {get + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {get + "Content-Length : " + std::to_string(smuggled.size()) + "\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {get + "Transfer-Encoding\t: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {get + "Transfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {get + "Transfer-Encoding: chunked, gzip\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {get + "Transfer-Encoding: whatever\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
        {get + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
        {"GET /sub/inner.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {get + "Host: 127.0.0.2\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /sub/inner.txt HTTP/1.1\r\nHost: a b\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /sub/inner.txt HTTP/1.1\r\nHost: \r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /sub/inner.txt HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        // Both requests go out in one piece, so the second is normally there already when the
        // server judges the first.
        const std::string answer = Exchange(server.port, c.head + smuggled);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.head;
        EXPECT_EQ(HeaderOf(answer, "Connection"), "close") << c.head;
        // The first status line opens the answer with no newline before it, so a match can only be
        // a later one.
        EXPECT_EQ(answer.find("\nHTTP/1."), std::string::npos) << "a second answer came: " << answer;
        EXPECT_EQ(answer.find("<open>"), std::string::npos) << "the connection stayed open: " << c.head;
    }
    // Sound requests are served, and their connections kept.
    struct Served {
        std::string request;
        const char* status;
    };
    // The framing of all of these is clear, so even the ones answered with 400 or 404 keep their
    // connection. An absolute target is served by its path, whatever host it names, and the scheme
    // may be in capitals; the path is still held inside the folder.
    const Served sound[] = {
        {get + "\r\n", "HTTP/1.1 200 OK"},
        {"GET /sub/inner.txt HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "HTTP/1.1 200 OK"},
        {get + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "HTTP/1.1 200 OK"},
        {get + "Content-Length: 5\r\n\r\nhello", "HTTP/1.1 200 OK"},
        {"GET http://127.0.0.1/sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET HTTP://other.example:8080/sub/inner.txt?x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET http://127.0.0.1/../outside/secret.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET * HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET ftp://127.0.0.1/sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const Served& c : sound) {
        // These connections are meant to stay open, so every exchange lasts the full wait; 150 ms
        // keeps the test short.
        const std::string answer = Exchange(server.port, c.request, std::chrono::milliseconds(150));
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.request;
        EXPECT_NE(answer.find("<open>"), std::string::npos) << "closed: " << c.request;
    }
}

TEST_F(AddonServeTest, JudgesConditionalRequestsAndSendsNoLengthOfZeroWith304) {
    std::ofstream(served / "catalogue.json", std::ios::binary) << R"({"Version": 1})";
    // A file changed an hour ago: its date is a strong validator.
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (served / "catalogue.json").c_str(), anHourAgo, 0), 0);
    AddonServe server(served);
    // The plain answer gives the tag, the date and the length that the conditional answers are
    // measured by.
    const std::string first = RawRequest(server.port, "/catalogue.json");
    const std::string tag = HeaderOf(first, "ETag");
    const std::string date = HeaderOf(first, "Last-Modified");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(HeaderOf(first, "Content-Type"), "application/json");
    // A fixed date long before the file's own, so that the file always counts as changed since
    // then.
    const std::string earlier = "Thu, 01 Jan 2015 00:00:00 GMT";
    struct Case {
        std::string headers;
        const char* status;
    };
    // If-Match compares strongly, so the weak form of the right tag fails. A date that cannot be
    // read is ignored. When a tag and a date come together, If-None-Match decides and the date is
    // not looked at, whichever way it points. If-Match is judged before If-None-Match, so the last
    // case is a 412 and not a 304.
    const Case cases[] = {
        {"If-Match: " + tag + "\r\n", "HTTP/1.1 200 OK"},
        {"If-Match: *\r\n", "HTTP/1.1 200 OK"},
        {"If-Match: \"other\"\r\n", "HTTP/1.1 412 Precondition Failed"},
        {"If-Match: W/" + tag + "\r\n", "HTTP/1.1 412 Precondition Failed"},
        {"If-Unmodified-Since: " + earlier + "\r\n", "HTTP/1.1 412 Precondition Failed"},
        {"If-Unmodified-Since: " + date + "\r\n", "HTTP/1.1 200 OK"},
        {"If-Modified-Since: " + date + "\r\n", "HTTP/1.1 304 Not Modified"},
        {"If-Modified-Since: " + earlier + "\r\n", "HTTP/1.1 200 OK"},
        {"If-Modified-Since: not a date\r\n", "HTTP/1.1 200 OK"},
        {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + date + "\r\n", "HTTP/1.1 200 OK"},
        {"If-None-Match: " + tag + "\r\nIf-Modified-Since: " + earlier + "\r\n", "HTTP/1.1 304 Not Modified"},
        {"If-Match: \"other\"\r\nIf-None-Match: " + tag + "\r\n", "HTTP/1.1 412 Precondition Failed"},
    };
    for (const Case& c : cases) {
        const std::string answer = RawRequest(server.port, "/catalogue.json", c.headers);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.headers;
        if (answer.find(" 304 ") != std::string::npos) {
            // No body, and no length that differs from the 200's (RFC 9110, 8.6).
            EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "") << c.headers;
            EXPECT_EQ(HeaderOf(answer, "Content-Length"), HeaderOf(first, "Content-Length")) << c.headers;
            EXPECT_EQ(HeaderOf(answer, "ETag"), tag) << c.headers;
        }
    }
}

// If-Range asks for the part only if the file is still the same. If that is not certain, the whole
// file must come, or the client would join pieces of two editions.
TEST_F(AddonServeTest, IfRangeWithADateOfTheFilesOwnSecondSendsTheWholeFile) {
    const std::string body(1000, 'r');
    std::ofstream(served / "fresh.bin", std::ios::binary) << body;
    std::ofstream(served / "old.bin", std::ios::binary) << body;
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (served / "old.bin").c_str(), anHourAgo, 0), 0);
    // The fresh file changes again within its second: a date cannot tell the two apart.
    const timespec now[2] = {{::time(nullptr) + 2, 0}, {::time(nullptr) + 2, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (served / "fresh.bin").c_str(), now, 0), 0);
    AddonServe server(served);
    struct Case {
        const char* file;
        const char* status;
        const char* length;
    };
    // From byte 100 on, the old file has 900 of its 1000 bytes left.
    for (const Case& c :
         {Case{"/old.bin", "HTTP/1.1 206 Partial Content", "900"}, Case{"/fresh.bin", "HTTP/1.1 200 OK", "1000"}}) {
        const std::string date = HeaderOf(RawRequest(server.port, c.file), "Last-Modified");
        const std::string answer = RawRequest(server.port, c.file, "Range: bytes=100-\r\nIf-Range: " + date + "\r\n");
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.file;
        EXPECT_EQ(HeaderOf(answer, "Content-Length"), c.length) << c.file;
    }
}

TEST_F(AddonServeTest, NamesTheContentTypeOfEachKindItServes) {
    struct Case {
        const char* file;
        const char* type;
    };
    // The last ending decides: "catalogue.json.sig" is not JSON. An ending without a type of its
    // own is sent as plain bytes.
    const Case cases[] = {{"catalogue.json", "application/json"},
                          {"1.png", "image/png"},
                          {"castle.mcaddon", "application/octet-stream"},
                          {"castle.zip", "application/zip"},
                          {"catalogue.json.sig", "application/octet-stream"}};
    // Every file has the same content, so the type can only come from the name.
    for (const Case& c : cases) std::ofstream(served / c.file) << "x";
    AddonServe server(served);
    for (const Case& c : cases) {
        EXPECT_EQ(HeaderOf(RawRequest(server.port, std::string("/") + c.file), "Content-Type"), c.type) << c.file;
    }
}

TEST_F(AddonServeTest, EscapesRequestTargetsBeforeTheyReachTheLog) {
    // Lies beside the served folder, so the server does not offer its own log.
    const fs::path log = folder.path() / "serve.log";
    {
        AddonServe server(served, {}, log);
        // The target holds raw escape and bell bytes, which a terminal showing the log would take
        // as commands.
        RawRequest(server.port, "/\x1b]0;owned\x07\x1b[2J");
        RawRequest(server.port, "/sub/inner.txt");
        // Stop waits for the server to exit, so everything it wrote is in the log before that is
        // read.
        EXPECT_EQ(server.Stop(), 0);
    }
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find('\x1b'), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find('\x07'), std::string::npos) << text.str();
    // The doubled backslashes stand for single ones in the log: the escape byte is written there
    // as the four characters \x1B. The ordinary request after it must appear unchanged.
    EXPECT_NE(text.str().find("GET /\\x1B]0;owned\\x07\\x1B[2J 404"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("GET /sub/inner.txt 200"), std::string::npos) << text.str();
}

// Aims at the moment between checking a path and opening it: the folder may have become a link to
// the outside by then.
TEST_F(AddonServeTest, AFolderSwappedForALinkWhileServedNeverLeadsOutside) {
    fs::create_directories(served / "flip");
    // The same file name lies in both places with different content, so the body of an answer
    // tells where it was read.
    std::ofstream(served / "flip" / "secret.txt") << "inside";
    fs::create_directory_symlink(outside, served / "flop");
    AddonServe server(served);
    // Shared with the swapping thread, so both have to be atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    const std::string flip = (served / "flip").string();
    const std::string flop = (served / "flop").string();
    std::thread swapper([&] {
        // The folder and the link trade places, atomically, over and over.
        while (!stop.load()) {
            // The exchange is one step, so "flip" exists at every moment, as the folder or as the
            // link. Only exchanges that worked are counted.
            if (::renameat2(AT_FDCWD, flip.c_str(), AT_FDCWD, flop.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
        }
    });
    int leaked = 0;
    int inside = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Ends after 4000 requests or three seconds, whichever comes first. No ASSERT may stand
    // between here and the join: it would return with the thread still running, and the destructor
    // of std::thread would end the whole program.
    for (int i = 0; i < 4000 && std::chrono::steady_clock::now() < until; ++i) {
        const std::string answer = RawRequest(server.port, "/flip/secret.txt");
        const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
        // An answer with neither body, such as a 404 while the link is in place, is a correct
        // refusal and counts for nothing.
        if (body == "secret") ++leaked;
        if (body == "inside") ++inside;
    }
    stop = true;
    swapper.join();
    // Without enough exchanges, and some answers from the folder itself, a leak count of 0 would
    // prove nothing.
    EXPECT_GT(swaps.load(), 100);
    EXPECT_GT(inside, 0) << "the folder was never served at all";
    EXPECT_EQ(leaked, 0) << "answers that served the file outside the folder";
}

}  // namespace
