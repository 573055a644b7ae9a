#pragma once
// Runs an outside program with its arguments as a vector, never through a shell,
// so nothing in an argument (a path, an address) can change what runs.
//
//   // The main thread never waits for a program: start it, and look at its end later.
//   std::shared_ptr<const ProcessExit> opener = StartProcess({"xdg-open", path});
//   if (!opener) ...                                     // it could not start
//   ... once a frame: if (opener->HasEnded()) use(opener->Result());
//
//   ProcessResult result = RunProcess({"openssl", "req", ...});   // tools and tests: waits
//
// A started child is reaped on a thread of its own as soon as it ends, whether or not
// anybody looks at its end, so no child is ever left behind as a zombie.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct ProcessResult {
    bool started = false;
    int exitStatus = -1;  // the program's exit status; -1 when it did not exit normally
};

// The end of a program started with StartProcess; thread-safe to read.
class ProcessExit {
public:
    explicit ProcessExit(int pid) : _pid(pid) {}

    int pid() const { return _pid; }
    bool HasEnded() const { return _ended.load(std::memory_order_acquire); }
    // The result once HasEnded() is true; before, a started result with status -1.
    ProcessResult Result() const { return HasEnded() ? _result : ProcessResult{true, -1}; }

    // For the reaper: the program ended with `exitStatus`.
    void SetEnded(int exitStatus) {
        _result = ProcessResult{true, exitStatus};
        _ended.store(true, std::memory_order_release);
    }

private:
    int _pid;
    ProcessResult _result;
    std::atomic<bool> _ended{false};
};

// Starts the program found on PATH and returns at once; nullptr when it could not be
// started (or no thread could be made to reap it, in which case it is reaped before
// this returns).
std::shared_ptr<const ProcessExit> StartProcess(const std::vector<std::string>& arguments);

// Starts the program found on PATH and waits for it to end. Not for the main thread of
// the application, which must never wait for another program.
ProcessResult RunProcess(const std::vector<std::string>& arguments);

}  // namespace Engine
