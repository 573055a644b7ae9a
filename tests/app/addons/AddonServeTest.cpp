// addon-serve, the static file server of the demo catalogue, run as the program it is.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/HttpClient.h"
#include "engine/platform/WebRequest.h"
#include "support/TestHost.h"

// posix_spawn takes the child's environment as an argument, and passing this one lets addon-serve
// inherit the test's own.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts addon-serve on a free port and reads the address it prints.
class AddonServe {
public:
    // Port 0 lets the system pick a free port, so the address is known only once the program
    // prints it. Reading that line also makes the constructor wait until the server has got that
    // far.
    explicit AddonServe(const fs::path& folder) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child writes its standard output into the pipe and closes the read end, which
        // belongs to the test.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = std::string(AC_BINARY_DIR) + "/bin/addon-serve";
        std::vector<std::string> args{program, folder.string(), "--port", "0"};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must stay unchanged until the spawn.
        // The closing null marks the end of the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
        // The test's own copy of the write end is closed by now. If the program exits without a
        // full line, read() returns 0 and the loop ends instead of waiting forever.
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
        // Marks the process as reaped, so the destructor does not signal a number that may belong
        // to another process by then.
        _pid = -1;
        // Death by the signal itself gives -1, so a 0 means that the program caught SIGTERM and
        // exited normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string url;  // "http://127.0.0.1:PORT/"
    int port = 0;

private:
    pid_t _pid = -1;
};

// Sends a request line as written, without a client that would tidy the path first.
std::string StatusOfRawRequest(int port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "no connection";
    // "Connection: close" makes the server hang up after its answer, and that ends the receive
    // loop below.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return answer.substr(0, answer.find("\r\n"));
}

template <class Done>
void WaitFor(Done done) {
    // Sleeps at least 1 ms up to 20000 times, so a condition that never holds fails after 20
    // seconds or more. The ASSERT leaves just this function and not the test that called it.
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

    // Declared before the two paths because members are initialised in this order and both are
    // built from it.
    Testing::TemporaryFolder folder;
    fs::path served = folder.path() / "served";
    fs::path outside = folder.path() / "outside";
};

TEST_F(AddonServeTest, ServesFilesWithTheirLengthAndStreamsThem) {
    std::string body(3 * 1024 * 1024 + 5, '\0');
    // The pattern repeats every 251 bytes, which does not divide the usual power-of-two buffer
    // sizes, so a lost or swapped block changes the content. The 5 extra bytes leave a short last
    // block.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(served / "castle.mcaddon", std::ios::binary) << body;
    AddonServe server(served);

    Engine::HttpClient client;
    client.SendHead(server.url + "castle.mcaddon");
    WaitFor([&] { return client.IsDone(); });
    const Engine::HttpResponse head = client.TakeResponse();
    EXPECT_EQ(head.statusCode, 200);
    EXPECT_EQ(head.ContentLength(), body.size());

    // Stored beside the served folder, not in it, so the download cannot overwrite the file being
    // sent.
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
    // Shows that a file in a subfolder is found, so the 404 answers below are not just a server
    // that finds nothing.
    EXPECT_EQ(StatusOfRawRequest(server.port, "/sub/inner.txt"), "HTTP/1.1 200 OK");
    // The secret file exists, so a 404 means that the way to it was refused: by dots, by encoded
    // dots or slashes, or through the link. The last two name folders, which are answered the same
    // way and not listed.
    for (const char* escape : {"/../outside/secret.txt", "/%2e%2e/outside/secret.txt", "/sub/../../outside/secret.txt",
                               "/link/secret.txt", "/sub/..%2F..%2Foutside/secret.txt", "/sub", "/"}) {
        EXPECT_EQ(StatusOfRawRequest(server.port, escape), "HTTP/1.1 404 Not Found") << escape;
    }
}

}  // namespace
