#pragma once
// The desktop substitute of the Android content opener: it starts the desktop's file
// opener (xdg-open, or a command given by configuration, e.g. `--opener CMD`) with the
// file's path as its last argument, through Engine::StartProcess, never a shell, so no
// character of the path can change what runs. It never waits for the program (an
// opener that stays in the foreground, such as the game itself, must not freeze the
// application): OpenContent returns once the program has started, and the program's
// exit status comes back through TakeLateFailure, polled once a frame.
//
//   AndroidSide::DesktopContentOpener opener;                 // xdg-open PATH
//   AndroidSide::DesktopContentOpener custom({"my-opener", "--import"});
//   opener.OpenContent(path);   // InvalidOperationException when it cannot start
//   ... later: opener.TakeLateFailure()   // Engine::JavaException: no application handles it
//
// The opener's exit status tells the outcomes apart. xdg-open exits 0 when the file
// was handed to an application, 3 when no method to open it exists ("a required tool
// could not be found", the status of its generic fallback), and 4 when the desktop's
// own opener failed, which is how the desktops report that no application is
// associated with the file's type. Both 3 and 4 therefore count as "no application
// handles the file" and raise Engine::JavaException, as the Android side raises a Java
// exception. Any other status (1 bad arguments, 2 the file does not exist, others),
// and an opener that cannot be started at all, are ordinary errors
// (Engine::InvalidOperationException).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Process.h"
#include "sdk/android/IContentOpener.h"

namespace AndroidSide {

class DesktopContentOpener final : public IContentOpener {
public:
    // The command before the path; ArgumentException when it is empty.
    explicit DesktopContentOpener(std::vector<std::string> command = {"xdg-open"},
                                  std::set<int> noHandlerStatuses = {3, 4});

    void OpenContent(const std::string& filePath) override;
    std::exception_ptr TakeLateFailure() override;

    const std::vector<std::string>& Command() const { return _command; }

private:
    struct Started {
        std::shared_ptr<const Engine::ProcessExit> exit;
        std::string filePath;
    };

    std::vector<std::string> _command;
    std::vector<Started> _started;
    std::set<int> _noHandlerStatuses;
};

}  // namespace AndroidSide
