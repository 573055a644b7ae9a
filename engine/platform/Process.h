#pragma once
// Runs an outside program with its arguments as a vector, never through a shell,
// so nothing in an argument (a path, an address) can change what runs.
//
//   int status = RunProcess({"xdg-open", path});   // exit status, or -1 if it could not start

#include <string>
#include <vector>

namespace Engine {

struct ProcessResult {
    bool started = false;
    int exitStatus = -1;  // the program's exit status; -1 when it did not exit normally
};

// Starts the program found on PATH and waits for it to end.
ProcessResult RunProcess(const std::vector<std::string>& arguments);

}  // namespace Engine
