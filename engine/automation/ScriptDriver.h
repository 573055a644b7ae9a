#pragma once
// Runs a Script against the running program: real frames, real input (taps go
// through Input and the event system at the target's centre, so a covered or
// disabled control does not react), checks of what is shown, screenshots. Every
// command is echoed with "ok" or "FAILED: reason"; a failed command does not stop
// the script, and Run reports whether all passed.
//
//   Engine::ScriptDriver driver(runFrame, 1.0 / 60, &renderer, capture, std::cout, ".");
//   bool passed = driver.Run(Engine::Script::Load("demo.script"));
//
// `runFrame` advances the program by one frame (the headless program moves its
// manual clock by 1/fps and runs the host's frame).

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/automation/Script.h"
#include "engine/core/Math.h"

namespace Engine {

class CaptureLogSink;
class Renderer;

class ScriptDriver {
public:
    struct Result {
        bool passed = true;
        std::string reason;               // why it failed
        std::vector<std::string> output;  // lines a command prints (dump)
    };

    ScriptDriver(std::function<void()> runFrame, double frameSeconds, Renderer* renderer,
                 std::shared_ptr<CaptureLogSink> log, std::ostream& out, std::filesystem::path shotFolder);

    // Runs every command; true when all passed.
    bool Run(const Script& script);
    Result Execute(const ScriptCommand& command);

    int failures() const { return _failures; }

    // Maps canvas units to the pixels of the window (or the headless picture) for
    // `where`; without one, `where` prints canvas units only.
    void SetWindowMapping(std::function<Vector2(Vector2)> canvasToWindow) {
        _canvasToWindow = std::move(canvasToWindow);
    }

    // The size of the window (or the headless picture) in pixels, for `waitfor
    // window`; without one it fails.
    void SetWindowSize(std::function<std::pair<int, int>()> windowSize) { _windowSize = std::move(windowSize); }

    // Frames in a row that draw nothing before `waitfor still` holds.
    static constexpr int kStillFrames = 10;

    // What `app background` and `app foreground` tell: false when the application
    // goes to the background, true when it comes back. Without one they fail.
    void SetApplicationStateHandler(std::function<void(bool foreground)> handler) {
        _applicationState = std::move(handler);
    }

    // What `open URL` hands the link to, as a link from outside comes in (the
    // desktop's, or a second start's). Without one it fails.
    void SetLinkHandler(std::function<void(const std::string& link)> handler) { _openLink = std::move(handler); }

private:
    void Frames(int count);
    Result Tap(const ScriptCommand& command);
    Result Drag(const ScriptCommand& command);
    Result KeyBack();
    Result KeyBackspace();
    Result Key(const std::string& name);
    Result ExpectFocus(const ScriptCommand& command);
    Result Type(const std::string& text);
    Result WaitFor(const ScriptCommand& command);
    Result WaitForStill(const ScriptCommand& command);
    Result WaitForWindow(const ScriptCommand& command);
    Result ExpectPage(const std::string& name);
    Result ExpectStack(const std::vector<std::string>& names);
    Result Dump();
    Result Where(const std::string& name);
    Result Shot(const std::string& file);
    Result CheckFit(const std::string& label);

    std::function<void()> _runFrame;
    double _frameSeconds;
    Renderer* _renderer;
    std::shared_ptr<CaptureLogSink> _log;
    std::ostream& _out;
    std::filesystem::path _shotFolder;
    std::function<Vector2(Vector2)> _canvasToWindow;
    std::function<std::pair<int, int>()> _windowSize;
    int _failures = 0;
    std::function<void(bool)> _applicationState;
    std::function<void(const std::string&)> _openLink;
};

}  // namespace Engine
