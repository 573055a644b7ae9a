/*
 * Runs a configured command with a file path appended and sorts the result into three outcomes: a
 * plain return, a JavaException for no handler, or an InvalidOperationException.
 */
#include "sdk/android/DesktopContentOpener.h"

#include <fmt/format.h>

#include "engine/core/Exceptions.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Process.h"

namespace AndroidSide {

DesktopContentOpener::DesktopContentOpener(std::vector<std::string> command, std::set<int> noHandlerStatuses)
    : _command(std::move(command)), _noHandlerStatuses(std::move(noHandlerStatuses)) {
    // Tests the member, since the parameter has been moved from. OpenContent relies on this check
    // when it calls front().
    if (_command.empty() || _command.front().empty()) {
        throw Engine::ArgumentException("DesktopContentOpener: the opener command is empty");
    }
}

void DesktopContentOpener::OpenContent(const std::string& filePath) {
    // Works on a copy, so paths do not pile up in _command from one call to the next.
    std::vector<std::string> arguments = _command;
    arguments.push_back(filePath);
    const Engine::ProcessResult result = Engine::RunProcess(arguments);
    if (!result.started) {
        throw Engine::InvalidOperationException(fmt::format("cannot start the file opener {}", _command.front()));
    }
    if (result.exitStatus == 0) return;
    // With the default set, status 3 or 4 lands here, while status 2 falls through to the general
    // failure below.
    if (_noHandlerStatuses.contains(result.exitStatus)) {
        throw Engine::JavaException("android.content.ActivityNotFoundException",
                                    fmt::format("{} found no application to open {} (exit status {})", _command.front(),
                                                filePath, result.exitStatus),
                                    {});
    }
    throw Engine::InvalidOperationException(
        fmt::format("the file opener {} failed on {} (exit status {})", _command.front(), filePath, result.exitStatus));
}

}  // namespace AndroidSide
