// The program ending with two items running and three waiting, by SIGTERM (its ordinary
// end) and by kill -9, in a child process of its own; the next start goes on with the
// kept queue, continuing the two partial files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/addons/queue/DownloadQueue.h"
#include "engine/automation/StopSignals.h"
#include "engine/platform/WebRequest.h"
#include "support/FaultServer.h"
#include "support/TestHost.h"

// The parent's own environment, which Spawn copies for the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Addons::DownloadQueue;

// The order matters: the first two run, the other three wait, and the kept queue is compared with
// this list. The first letter of a name seeds its body.
const std::vector<std::string> kNames = {"a.mcaddon", "b.mcaddon", "c.mcaddon", "d.mcaddon", "e.mcaddon"};

// Makes 1 MiB that repeats with period 17: seed 'a' gives 'a' to 'q', then 'a' again. As 17 does
// not divide the 16 KiB chunks, a part continued a chunk too early or too late shows up in the
// comparison.
std::string KilledBody(char seed) {
    std::string body(1024 * 1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(seed + static_cast<char>(i % 17));
    return body;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child: the queue of the given data folder (with the five items on its first run),
// run until it is empty or a stop signal comes.
TEST(DownloadQueueChild, Run) {
    const char* data = std::getenv("AC_QUEUE_CHILD_DATA");
    const char* base = std::getenv("AC_QUEUE_CHILD_BASE");
    // In an ordinary run of the test program these variables are not set, so this test skips
    // itself.
    if (!data || !base) GTEST_SKIP() << "run by DownloadQueueKilledTest only";
    Engine::StopSignals::Install();
    int code = 0;
    {
        Testing::TestHost host;
        host.host().paths().persistentDataPath = data;
        auto queue = std::make_shared<DownloadQueue>(data);
        // Only the first start adds the items; the second has to find them in the queue kept in
        // the data folder.
        if (std::getenv("AC_QUEUE_CHILD_ADD")) {
            std::vector<DownloadQueue::Request> requests;
            requests.reserve(kNames.size());
            for (const std::string& name : kNames) requests.push_back({name, std::string(base) + "/" + name, ""});
            queue->AddAll(requests);
        }
        queue->Resume();
        while (!queue->Items().empty()) {
            // The signal is looked for once a frame. Leaving the loop, rather than the process,
            // lets the queue and the host be destroyed at the end of the block; SIGTERM gives 128
            // + 15 = 143.
            if (const int signal = Engine::StopSignals::Received()) {
                code = 128 + signal;
                break;
            }
            host.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (code == 0 && std::any_of(queue->Items().begin(), queue->Items().end(),
                                     [](const auto& item) { return item.state == DownloadQueue::State::Failed; })) {
            code = 3;
        }
    }
    // Ends the child at once with this code, before gtest can report and choose its own exit
    // status. No destructors run from here on, which is why the queue and host sit in the inner
    // block.
    std::_Exit(code);
}

class DownloadQueueKilledTest : public ::testing::TestWithParam<int> {
protected:
    // Starts this same test binary again, filtered to DownloadQueueChild.Run, and returns its pid,
    // or -1 when it could not be started. The caller has to wait for the pid.
    pid_t Spawn(bool add) {
        const std::string program = fs::read_symlink("/proc/self/exe").string();
        std::vector<std::string> env{"AC_QUEUE_CHILD_DATA=" + data.path().string(),
                                     "AC_QUEUE_CHILD_BASE=" + server.Url("")};
        if (add) env.emplace_back("AC_QUEUE_CHILD_ADD=1");
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        // The pointers lead into the strings of env, so they are taken only once env is complete:
        // a later emplace_back could move the strings. The list ends with a null pointer, as
        // posix_spawn requires.
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=DownloadQueueChild.Run";
        std::vector<char*> argv{const_cast<char*>(program.c_str()), filter.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // The child's gtest output would otherwise mix with the parent's.
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        return spawned == 0 ? pid : -1;
    }
    // A file that does not exist yet counts as 0 bytes, so the test can poll before the transfer
    // has begun.
    std::uintmax_t PartSize(const std::string& name) {
        std::error_code error;
        const auto size = fs::file_size(Engine::WebRequest::TemporaryPathFor(data.path() / name), error);
        return error ? 0 : size;
    }

    Testing::FaultServer server;
    Testing::TemporaryFolder data;
};

TEST_P(DownloadQueueKilledTest, TwoRunningAndThreeWaitingGoOnAtTheNextStart) {
    const int signal = GetParam();
    for (const std::string& name : kNames) {
        // About 0.3 s a file, so the signal lands mid-transfer.
        server.Serve("/" + name, {.body = KilledBody(name[0]),
                                  .ranges = true,
                                  .etag = "\"" + name + "\"",
                                  .trickleChunk = 16 * 1024,
                                  .tricklePause = std::chrono::milliseconds(5)});
    }
    pid_t pid = Spawn(true);
    ASSERT_GT(pid, 0);
    // Waits until both partial files hold 128 KiB, which is 8 of the 64 chunks, so most of each
    // transfer is still to come when the signal is sent. The loop gives up after 10000 sleeps of
    // at least 1 ms.
    for (int i = 0; i < 10000 && (PartSize("a.mcaddon") < 128 * 1024 || PartSize("b.mcaddon") < 128 * 1024); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(PartSize("a.mcaddon"), 128u * 1024);
    ASSERT_GE(PartSize("b.mcaddon"), 128u * 1024);
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // SIGTERM is caught, so the child exits by itself with 143. SIGKILL cannot be caught, so there
    // the status tells of a death by signal, and the kept queue must already have been on disk.
    if (signal == SIGTERM) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << "an ordinary end";
    } else {
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_EQ(server.RequestCount("GET", "/c.mcaddon"), 0) << "the three waited";
    const auto kept = DownloadQueue::ReadKept(data.path() / DownloadQueue::FileName);
    ASSERT_EQ(kept.size(), kNames.size());
    for (std::size_t i = 0; i < kNames.size(); ++i) EXPECT_EQ(kept[i].key, kNames[i]);

    // The same data folder without the add variable: whatever this child fetches comes from the
    // kept queue.
    pid = Spawn(false);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const std::string& name : kNames) EXPECT_EQ(Bytes(data.path() / name), KilledBody(name[0])) << name;
    int resumed = 0;
    // Only requests that carried a range count. The three that waited had no partial file and
    // start from the first byte.
    for (const auto& [range, ifRange] : server.RangeRequests()) resumed += !range.empty();
    EXPECT_EQ(resumed, 2) << "the two that ran continue their partial files";
    EXPECT_TRUE(DownloadQueue::ReadKept(data.path() / DownloadQueue::FileName).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, DownloadQueueKilledTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& testInfo) { return testInfo.param == SIGTERM ? "Sigterm" : "Kill9"; });

}  // namespace
