#include "engine/platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <exception>
#include <thread>

#include "engine/core/LoopWake.h"

extern char** environ;

namespace Engine {
namespace {

// The pid of the started program, or -1.
pid_t Spawn(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return -1;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Waits for the child; its exit status, or -1 when it did not exit normally.
int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::shared_ptr<const ProcessExit> StartProcess(const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(arguments);
    if (pid < 0) return nullptr;
    auto exit = std::make_shared<ProcessExit>(pid);
    try {
        // The reaper holds the exit, so it may outlive every caller.
        // Its end may be what the main thread waits for (a late failure to show).
        std::thread([pid, exit] {
            exit->SetEnded(Reap(pid));
            LoopWake::Request();
        }).detach();
    } catch (const std::exception&) {
        // Without a reaper the child must still not become a zombie.
        exit->SetEnded(Reap(pid));
    }
    return exit;
}

ProcessResult RunProcess(const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(arguments);
    if (pid < 0) return {};
    return ProcessResult{true, Reap(pid)};
}

}  // namespace Engine
