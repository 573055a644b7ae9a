// A broken download continued against real servers: addon-serve, Debian's nginx
// (ranges, ETag and Last-Modified, If-Range) and Python's http.server (no ranges, so
// the continuation must fall back to a whole transfer). Each server is started on a
// free loopback port with its files in a temporary folder; nginx or Python missing
// skips its case with the reason. The first transfer goes through a relay of the
// test's own that closes the connection after a tenth of the body, so the cut is
// exact however fast the server is or however loaded the machine.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "ServerProcess.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/WebRequest.h"
#include "support/CuttingProxy.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using AddonServeTests::ChildServer;
using AddonServeTests::FreePort;
using AddonServeTests::Serves;
using Engine::WebRequest;
using Engine::WebRequestResult;

enum class ServerKind { AddonServe, Nginx, PythonHttpServer };

struct ServerCase {
    const char* name;
    ServerKind kind;
    bool ranges;  // false: the continuation is a whole transfer
};
void PrintTo(const ServerCase& c, std::ostream* out) { *out << c.name; }

class ResumeAgainstServers : public ::testing::TestWithParam<ServerCase> {
protected:
    // The test's own server on a free port, made sure of by a file only it serves;
    // a port someone else took meanwhile is given up for another.
    std::unique_ptr<ChildServer> StartOwn(int& port) {
        const std::string token = "served for " + std::to_string(::getpid()) + " " +
                                  std::to_string(std::random_device{}()) + " " + GetParam().name;
        std::ofstream(folder.path() / "www" / "whoami.txt") << token;
        std::unique_ptr<ChildServer> server;
        for (int attempt = 0; attempt < 8; ++attempt) {
            port = FreePort();
            server = Start(port);
            if (server->missing) return server;
            if (server->why.empty() && Serves(port, "/whoami.txt", token)) return server;
            if (server->why.empty()) server->why = "another server answered on port " + std::to_string(port);
        }
        return server;
    }

    std::unique_ptr<ChildServer> Start(int port) {
        const fs::path root = folder.path();
        switch (GetParam().kind) {
            case ServerKind::AddonServe:
                return std::make_unique<ChildServer>(
                    std::vector<std::string>{std::string(AC_BINARY_DIR) + "/bin/addon-serve", (root / "www").string(),
                                             "--port", std::to_string(port)},
                    port, root / "server.log");
            case ServerKind::Nginx:
                return std::make_unique<ChildServer>(AddonServeTests::NginxCommand(root, root / "www", port), port,
                                                     root / "server.log");
            case ServerKind::PythonHttpServer:
                return std::make_unique<ChildServer>(
                    std::vector<std::string>{"python3", "-m", "http.server", std::to_string(port), "--bind",
                                             "127.0.0.1", "--directory", (root / "www").string()},
                    port, root / "server.log");
        }
        return nullptr;
    }

    Testing::TemporaryFolder folder;
    Testing::TemporaryFolder data;
};

TEST_P(ResumeAgainstServers, ABrokenDownloadIsContinuedOrStartedOverAndEndsWithTheRightBytes) {
    fs::create_directories(folder.path() / "www");
    // Several of the writer's blocks, so the cut falls inside one.
    std::string body(2 * 1024 * 1024 + 123, '\0');
    std::mt19937 random(7);
    for (char& c : body) c = static_cast<char>(random());
    std::ofstream(folder.path() / "www" / "castle.mcaddon", std::ios::binary) << body;
    // Published an hour ago: a server that gives only its date gives a strong one (a
    // file of this very second could still change unseen within it, and is not resumed).
    fs::last_write_time(folder.path() / "www" / "castle.mcaddon",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    Engine::Sha256 digest;
    digest.Update(body.data(), body.size());
    const std::string sha256 = digest.FinishHex();

    int port = 0;
    const auto server = StartOwn(port);
    if (!server->why.empty()) GTEST_SKIP() << "this server cannot run here: " << server->why;
    const fs::path target = data.path() / "castle.mcaddon";

    // The first transfer is cut at 10 %; the second is relayed whole (the part is kept
    // for its address, so both go through the relay).
    const std::size_t cut = body.size() / 10;
    Testing::CuttingProxy proxy(port, "/castle.mcaddon", {cut});
    const std::string url = proxy.Url("/castle.mcaddon");
    Engine::WebRequestOptions first;
    first.resumable = true;
    {
        WebRequest request(url, target, first);
        request.Send();
        ASSERT_TRUE(Testing::WaitUntil([&] { return request.IsDone(); }));
        ASSERT_EQ(request.Result(), WebRequestResult::ConnectionError) << request.Error();
        EXPECT_EQ(proxy.CutConnections(), 1);
    }
    const fs::path part = WebRequest::TemporaryPathFor(target);
    ASSERT_TRUE(fs::exists(part)) << "every one of these servers sends a validator: the part is kept";
    ASSERT_TRUE(fs::exists(WebRequest::ResumeRecordPathFor(target)));
    const auto kept = fs::file_size(part);
    EXPECT_EQ(kept, cut) << "every byte that came is kept";

    Engine::WebRequestOptions second;
    second.resumable = true;
    second.expectedSha256 = sha256;
    WebRequest request(url, target, second);
    request.Send();
    ASSERT_TRUE(Testing::WaitUntil([&] { return request.IsDone(); }));
    ASSERT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    EXPECT_EQ(request.Digest(), sha256);
    EXPECT_EQ(proxy.Connections(), 2);
    if (GetParam().ranges) {
        EXPECT_EQ(request.ResponseCode(), 206);
        EXPECT_EQ(request.ResumedBytes(), kept);
    } else {
        EXPECT_EQ(request.ResponseCode(), 200);
        EXPECT_EQ(request.ResumedBytes(), 0u) << "no ranges: started over";
    }
    EXPECT_EQ(fs::file_size(target), body.size());
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(WebRequest::ResumeRecordPathFor(target)));
}

INSTANTIATE_TEST_SUITE_P(Servers, ResumeAgainstServers,
                         ::testing::Values(ServerCase{"AddonServe", ServerKind::AddonServe, true},
                                           ServerCase{"Nginx", ServerKind::Nginx, true},
                                           ServerCase{"PythonHttpServer", ServerKind::PythonHttpServer, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
