/*
 * Starts the opener program once per file and pairs its exit handle with the path in a list that
 * later polls drain. OpenContent adds to the list and TakeLateFailure removes from it, both
 * without a lock, so they must be called from one thread.
 */
#include "sdk/android/DesktopContentOpener.h"

#include <fmt/format.h>

#include "engine/core/Exceptions.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Process.h"

namespace AndroidSide {

DesktopContentOpener::DesktopContentOpener(std::vector<std::string> command, std::set<int> noHandlerStatuses)
    : _command(std::move(command)), _noHandlerStatuses(std::move(noHandlerStatuses)) {
    // The messages below call front() unchecked and rely on this test.
    if (_command.empty() || _command.front().empty()) {
        throw Engine::ArgumentException("DesktopContentOpener: the opener command is empty");
    }
}

void DesktopContentOpener::OpenContent(const std::string& filePath) {
    std::vector<std::string> arguments = _command;
    arguments.push_back(filePath);
    std::shared_ptr<const Engine::ProcessExit> exit = Engine::StartProcess(arguments);
    if (!exit) {
        throw Engine::InvalidOperationException(fmt::format("cannot start the file opener {}", _command.front()));
    }
    _started.push_back(Started{std::move(exit), filePath});
}

std::exception_ptr DesktopContentOpener::TakeLateFailure() {
    // An ended entry is erased whatever its status, so a failure is returned once. The scan stops
    // at the first one: with ended statuses 0, 3, 1, this call drops two entries and returns the
    // 3, the next returns the 1.
    for (auto it = _started.begin(); it != _started.end();) {
        if (!it->exit->HasEnded()) {
            ++it;
            continue;
        }
        const int status = it->exit->Result().exitStatus;
        const std::string filePath = std::move(it->filePath);
        it = _started.erase(it);
        if (status == 0) continue;
        if (_noHandlerStatuses.contains(status)) {
            return std::make_exception_ptr(Engine::JavaException(
                "android.content.ActivityNotFoundException",
                fmt::format("{} found no application to open {} (exit status {})", _command.front(), filePath, status),
                {}));
        }
        return std::make_exception_ptr(Engine::InvalidOperationException(
            fmt::format("the file opener {} failed on {} (exit status {})", _command.front(), filePath, status)));
    }
    return nullptr;
}

}  // namespace AndroidSide
