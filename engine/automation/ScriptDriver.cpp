/*
 * Runs a parsed Script against the live program by pushing input, running frames through a
 * callback and looking at the scene, the page stack, the log and the renderer. Run hands each
 * command to Execute, which picks the method for its kind; that returns a Result with pass or
 * fail, a reason and output lines, and Run prints it. Nothing advances between commands unless a
 * command calls _runFrame, so each method runs the frames its own effect needs. The renderer, the
 * log and the callbacks may be absent, and commands that need them then fail with a reason.
 */
#include "engine/automation/ScriptDriver.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/automation/Automation.h"
#include "engine/automation/FitCheck.h"
#include "engine/automation/SceneQuery.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Input.h"

namespace Engine {
namespace {

// A wait's limit: the seconds of the command, both in real time (work on other
// threads, a download, runs in real time) and in engine time (a slide or a fade runs
// as fast as frames do, and a loaded machine draws fewer frames a second). The wait
// gives up only when both have passed.
class WaitLimit {
public:
    // The frame count is rounded up: 0.9 s at 0.25 s a frame is 3.6, so 4 frames must run. The
    // steady clock is used because changes to the system time do not move it.
    WaitLimit(double seconds, double frameSeconds)
        : _deadline(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(seconds))),
          _frames(frameSeconds > 0 ? static_cast<std::int64_t>(std::ceil(seconds / frameSeconds)) : 0) {}
    // With a limit of 0 seconds this is true from the start, so a loop that tests its condition
    // first looks once and then gives up.
    bool Passed() const { return _framesRun >= _frames && std::chrono::steady_clock::now() >= _deadline; }
    // The waiting loop must call this after each frame it runs. Without it the frame half of the
    // limit is never met and the wait could go on for ever.
    void CountFrame() { ++_framesRun; }

private:
    std::chrono::steady_clock::time_point _deadline;
    std::int64_t _frames;
    std::int64_t _framesRun = 0;
};

// A default Result is a pass with no reason and no output, which Dump, Where and Shot also start
// from.
ScriptDriver::Result Ok() { return {}; }
ScriptDriver::Result Failed(std::string reason) { return ScriptDriver::Result{false, std::move(reason), {}}; }

std::string Join(const std::vector<std::string>& names, const char* separator) {
    std::string joined;
    for (const auto& n : names) joined += (joined.empty() ? "" : separator) + n;
    return joined;
}

// Puts a text in quotes on a single line, so a label with a line break cannot split a result line.
// Quotes and backslashes are escaped the way Tokenize reads them back; the \n is for the reader
// only, as a script takes it as two characters.
std::string Quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (c == '\n') {
            q += "\\n";
        } else {
            q += c;
        }
    }
    return q + "\"";
}

const char* kNoStack = "the application reports no page stack";

}  // namespace

// Both out and renderer are used but not owned, so they must outlive the driver. A frame length of
// 0 or less becomes 1/60 s, because the waits divide by it.
ScriptDriver::ScriptDriver(std::function<void()> runFrame, double frameSeconds, Renderer* renderer,
                           std::shared_ptr<CaptureLogSink> log, std::ostream& out, std::filesystem::path shotFolder)
    : _runFrame(std::move(runFrame)),
      _frameSeconds(frameSeconds > 0 ? frameSeconds : 1.0 / 60),
      _renderer(renderer),
      _log(std::move(log)),
      _out(out),
      _shotFolder(std::move(shotFolder)) {}

// A failed command does not stop the script: the later ones still run and one run shows every
// failure. The return value is true only if none was counted.
bool ScriptDriver::Run(const Script& script) {
    for (const auto& command : script.commands()) {
        Result result;
        try {
            result = Execute(command);
        } catch (const std::exception& e) {
            // An exception from a command counts as its failure and its message becomes the
            // reason, so the remaining commands and the summary line still come out.
            result = Failed(e.what());
        }
        _out << script.fileName() << ":" << command.line << ": " << command.source << ": "
             << (result.passed ? "ok" : "FAILED: " + result.reason) << "\n";
        for (const auto& line : result.output) _out << "  " << line << "\n";
        // Flushed after each command, so someone following the output sees results as they happen,
        // and they are already written if a later command brings the program down.
        _out.flush();
        if (!result.passed) ++_failures;
    }
    _out << script.fileName() << ": " << script.commands().size() << " commands, " << _failures << " failed\n";
    _out.flush();
    return _failures == 0;
}

// A count of 0 runs nothing, so "frames 0" is valid and passes.
void ScriptDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) _runFrame();
}

// Each case returns, and there is no default, so a compiler that checks switches can point out a
// kind that was added without a case.
ScriptDriver::Result ScriptDriver::Execute(const ScriptCommand& command) {
    switch (command.kind) {
        case ScriptCommandKind::Wait:
            // The wait is in engine time, as a number of frames: 2.5 s at 1/60 s a frame is 150
            // frames, however long they really take. It rounds to the nearest, so a wait shorter
            // than half a frame runs none.
            Frames(static_cast<int>(std::llround(command.seconds / _frameSeconds)));
            return Ok();
        case ScriptCommandKind::Frames:
            Frames(command.frames);
            return Ok();
        case ScriptCommandKind::TapText:
        case ScriptCommandKind::TapName:
        case ScriptCommandKind::TouchName:
            return Tap(command);
        case ScriptCommandKind::Drag:
            return Drag(command);
        case ScriptCommandKind::KeyBack:
            return KeyBack();
        case ScriptCommandKind::KeyBackspace:
            return KeyBackspace();
        case ScriptCommandKind::Key:
            return Key(command.text);
        case ScriptCommandKind::ExpectFocus:
        case ScriptCommandKind::ExpectNoFocus:
            return ExpectFocus(command);
        case ScriptCommandKind::Type:
            return Type(command.text);
        case ScriptCommandKind::WaitForPage:
        case ScriptCommandKind::WaitForText:
        case ScriptCommandKind::WaitForLog:
            return WaitFor(command);
        case ScriptCommandKind::WaitForStill:
            return WaitForStill(command);
        case ScriptCommandKind::WaitForWindow:
            return WaitForWindow(command);
        case ScriptCommandKind::ExpectPage:
            return ExpectPage(command.text);
        case ScriptCommandKind::ExpectStack:
            return ExpectStack(command.names);
        case ScriptCommandKind::ExpectText:
            if (SceneQuery::AnyVisibleTextContains(command.text)) return Ok();
            return Failed("no visible text contains " + Quoted(command.text));
        case ScriptCommandKind::ExpectNoText:
            // Goes through the texts itself instead of asking AnyVisibleTextContains, so the
            // failure can quote the text that was found.
            for (const auto& t : SceneQuery::VisibleTexts()) {
                if (t.shown.find(command.text) != std::string::npos)
                    return Failed("a visible text contains it: " + Quoted(t.shown));
            }
            return Ok();
        case ScriptCommandKind::ExpectLog:
            if (_log && _log->Contains(command.text)) return Ok();
            return Failed("no log entry contains " + Quoted(command.text));
        case ScriptCommandKind::ExpectNoLog:
            // Without a log nothing could ever be found in it, and the command would pass without
            // having checked anything.
            if (!_log) return Failed("this program keeps no log to read");
            for (const auto& entry : _log->Entries()) {
                if (entry.text.find(command.text) != std::string::npos)
                    return Failed("a log entry contains it: " + Quoted(entry.text));
            }
            return Ok();
        case ScriptCommandKind::Dump:
            return Dump();
        case ScriptCommandKind::Where:
            return Where(command.text);
        case ScriptCommandKind::Shot:
            return Shot(command.text);
        case ScriptCommandKind::CheckFit:
            return CheckFit(command.text);
        case ScriptCommandKind::AppBackground:
        case ScriptCommandKind::AppForeground:
            if (!_applicationState) return Failed("this program does not follow the application state");
            // The callback takes true for the foreground and false for the background. One frame
            // follows, so the program has run once in the new state before the next command looks
            // at it.
            _applicationState(command.kind == ScriptCommandKind::AppForeground);
            Frames(1);
            return Ok();
        case ScriptCommandKind::Open:
            if (!_openLink) return Failed("this program opens no links");
            _openLink(command.text);
            Frames(1);
            return Ok();
    }
    // Reached only if kind holds a value outside the enumeration; the cases above cover all of its
    // names.
    return Failed("unknown command");
}

// Serves tap by text, tap by name and touch. The first finds a control by its text, the other two
// an active object by its name; all of them press at the point the query returned.
ScriptDriver::Result ScriptDriver::Tap(const ScriptCommand& command) {
    const TapTarget target = command.kind == ScriptCommandKind::TapText ? SceneQuery::ControlWithText(command.text)
                                                                        : SceneQuery::ActiveObjectNamed(command.text);
    if (!target.object) return Failed(target.failure);
    // A touch skips this test on purpose: it presses at the point even when something else lies on
    // top and would receive it.
    if (command.kind != ScriptCommandKind::TouchName) {
        if (auto why = SceneQuery::WhyNotTappable(*target.object, target.point)) return Failed(*why);
    }
    // A finger: down in one frame, up in the next, at the same point.
    Input::PushPointerDown(target.point);
    _runFrame();
    Input::PushPointerUp(target.point);
    _runFrame();
    return Ok();
}

// Takes FRAMES + 2 frames: one for the press, one for each move and one for the release. The
// points are used as given, with no check of what lies under them.
ScriptDriver::Result ScriptDriver::Drag(const ScriptCommand& command) {
    Input::PushPointerDown(command.from);
    _runFrame();
    for (int i = 1; i <= command.frames; ++i) {
        // t runs from 1/frames to exactly 1, so the last move is at the end point before the
        // finger lifts. "drag 540 1200 540 400 20" moves 40 units a frame: y is 1160, then 1120,
        // down to 400.
        const float t = static_cast<float>(i) / static_cast<float>(command.frames);
        Input::PushPointerMove(Vector2::Lerp(command.from, command.to, t));
        _runFrame();
    }
    Input::PushPointerUp(command.to);
    _runFrame();
    return Ok();
}

// The back key is sent as Escape. Press and release go into separate frames, so one frame runs
// with the key down.
ScriptDriver::Result ScriptDriver::KeyBack() {
    Input::PushKeyDown(KeyCode::Escape);
    _runFrame();
    Input::PushKeyUp(KeyCode::Escape);
    _runFrame();
    return Ok();
}

ScriptDriver::Result ScriptDriver::Key(const std::string& name) {
    KeyCode key = KeyCode::None;
    if (name == "tab" || name == "shift-tab") key = KeyCode::Tab;
    if (name == "enter") key = KeyCode::Return;
    if (name == "space") key = KeyCode::Space;
    if (name == "up") key = KeyCode::UpArrow;
    if (name == "down") key = KeyCode::DownArrow;
    if (name == "left") key = KeyCode::LeftArrow;
    if (name == "right") key = KeyCode::RightArrow;
    // Parse lets only known names through, so this catches a command built some other way or a
    // name missing from the list above.
    if (key == KeyCode::None) return Failed("no key is named " + Quoted(name));
    const bool shift = name == "shift-tab";
    // Shift goes down before Tab and comes up after it, so it is held for the whole press. In the
    // other order the Tab would arrive as a plain one.
    if (shift) Input::PushKeyDown(KeyCode::Shift);
    Input::PushKeyDown(key);
    _runFrame();
    Input::PushKeyUp(key);
    if (shift) Input::PushKeyUp(KeyCode::Shift);
    _runFrame();
    return Ok();
}

// Compares with the name in the accessibility tree, not with the object's own name; the object's
// path is added to a failure to help find it.
ScriptDriver::Result ScriptDriver::ExpectFocus(const ScriptCommand& command) {
    const FocusNavigator* focus = FocusNavigator::Current();
    const GameObject* focused = focus ? focus->focused() : nullptr;
    if (command.kind == ScriptCommandKind::ExpectNoFocus) {
        if (!focused) return Ok();
        return Failed("the focus is on \"" + focused->Path() + "\"");
    }
    if (!focused) return Failed("nothing has the focus");
    AccessibilityTree& tree = AccessibilityTree::Current();
    const int at = tree.IndexOf(focused);
    // A focused object without a node in the tree gets an empty name, which fails for any TEXT
    // that is not empty. An empty TEXT is contained in every name, so expect focus "" asks only
    // that something has the focus.
    const std::string name = at >= 0 ? tree.nodes()[static_cast<std::size_t>(at)].name : std::string();
    if (name.find(command.text) != std::string::npos) return Ok();
    return Failed("the focus is on " + Quoted(name) + " (\"" + focused->Path() + "\")");
}

ScriptDriver::Result ScriptDriver::KeyBackspace() {
    // Fails at once without a text field, since the key would have nothing to edit and the command
    // would seem to have worked.
    if (!Input::textInputWanted()) return Failed("no text field has the focus (tap one first)");
    // One press is pushed twice, as a key going down and as an edit key; only the first has a
    // matching release.
    Input::PushKeyDown(KeyCode::Backspace);
    Input::PushEditKey(KeyCode::Backspace);
    _runFrame();
    Input::PushKeyUp(KeyCode::Backspace);
    _runFrame();
    return Ok();
}

// The text field is checked once, before the first character. Typing then goes on to the end even
// if a keystroke moves the focus.
ScriptDriver::Result ScriptDriver::Type(const std::string& text) {
    if (!Input::textInputWanted()) return Failed("no text field has the focus (tap one first)");
    // One character a frame, as a keyboard delivers them, so each keystroke is seen.
    for (std::size_t i = 0; i < text.size();) {
        // The text is UTF-8, where bytes of the form 10xxxxxx continue a character. For "é", the
        // bytes C3 A9, next starts at A9, the mask finds a continuation and next moves past it, so
        // both bytes are pushed together. Sending them apart would hand over broken text.
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        Input::PushText(text.substr(i, next - i));
        _runFrame();
        i = next;
    }
    // One more frame after the last character, so what it changed has a further frame to show
    // before the next command.
    _runFrame();
    return Ok();
}

// Waits for a page, a text or a log entry with the same loop; only the test and the message
// differ. A source that does not exist fails right away instead of using up the limit.
ScriptDriver::Result ScriptDriver::WaitFor(const ScriptCommand& command) {
    const bool page = command.kind == ScriptCommandKind::WaitForPage;
    const bool log = command.kind == ScriptCommandKind::WaitForLog;
    if (page && !Automation::HasPageStackProvider()) return Failed(kNoStack);
    if (log && !_log) return Failed("this program keeps no log to read");
    // Asks afresh on every call, because both frames and other threads can change the answer. A
    // page counts as reached only when it is on top of the stack, not when it lies under another.
    auto reached = [&] {
        if (log) return _log->Contains(command.text);
        if (!page) return SceneQuery::AnyVisibleTextContains(command.text);
        const auto stack = Automation::PageStack();
        return stack && !stack->empty() && stack->back() == command.text;
    };
    // The limit is in real seconds: engine time runs as fast as frames do, and work
    // on other threads (a download) needs real time.
    WaitLimit limit(command.seconds, _frameSeconds);
    // The condition is tested before the limit. If it already holds, no frame runs, and if the
    // last allowed frame brings it about, the wait still passes.
    while (!reached()) {
        if (limit.Passed()) {
            // Says what is there instead, read at the moment of giving up, so a wait for the wrong
            // page shows which page is on top.
            std::string now;
            if (page) {
                const auto stack = Automation::PageStack();
                now = stack && !stack->empty() ? "the top page is " + stack->back() : "the page stack is empty";
            } else if (log) {
                now = "no log entry contains " + Quoted(command.text);
            } else {
                now = "no visible text contains " + Quoted(command.text);
            }
            return Failed(fmt::format("still waiting after {:g} s: {}", command.seconds, now));
        }
        _runFrame();
        limit.CountFrame();
    }
    return Ok();
}

ScriptDriver::Result ScriptDriver::WaitForStill(const ScriptCommand& command) {
    if (!_renderer) return Failed("no renderer draws pictures here");
    // Still: several frames in a row drew nothing, so a slide or a fade has ended
    // and the picture on the screen is the one a later frame would show.
    WaitLimit limit(command.seconds, _frameSeconds);
    int quiet = 0;
    while (quiet < kStillFrames) {
        if (limit.Passed())
            return Failed(fmt::format("still waiting after {:g} s: the picture keeps changing", command.seconds));
        // Read before the frame and compared after it: an unchanged count means that frame drew
        // nothing.
        const std::uint64_t drawn = _renderer->framesDrawn();
        _runFrame();
        limit.CountFrame();
        // One drawn frame starts the count again, as the quiet frames must be consecutive. Draw,
        // skip, skip, draw, skip gives 0, 1, 2, 0, 1.
        quiet = _renderer->framesDrawn() == drawn ? quiet + 1 : 0;
    }
    return Ok();
}

ScriptDriver::Result ScriptDriver::WaitForWindow(const ScriptCommand& command) {
    if (!_windowSize) return Failed("this program has no window to measure");
    // The size is read between frames: the frame that takes the new size from the
    // window system also lays the canvas out for it, and one more draws it.
    WaitLimit limit(command.seconds, _frameSeconds);
    // Both width and height must match exactly. The size is read again after each frame, and the
    // last reading is the one quoted on failure.
    for (auto size = _windowSize(); size != command.size; size = _windowSize()) {
        if (limit.Passed()) {
            return Failed(fmt::format("still waiting after {:g} s: the window is {} x {}", command.seconds, size.first,
                                      size.second));
        }
        _runFrame();
        limit.CountFrame();
    }
    // Runs even if the size matched at once, so the next command sees at least one frame at that
    // size.
    _runFrame();
    return Ok();
}

// Looks once and runs no frame; after a tap that opens a page with an animation, a waitfor page
// belongs before it. No stack and an empty stack are told apart in the reason.
ScriptDriver::Result ScriptDriver::ExpectPage(const std::string& name) {
    const auto stack = Automation::PageStack();
    if (!stack) return Failed(kNoStack);
    if (stack->empty()) return Failed("the page stack is empty");
    if (stack->back() != name) return Failed("the top page is " + stack->back());
    return Ok();
}

// The whole stack must match, in number and order, with the top page last. A failure prints it in
// the same order, as in "StartPage > MainMenuPage".
ScriptDriver::Result ScriptDriver::ExpectStack(const std::vector<std::string>& names) {
    const auto stack = Automation::PageStack();
    if (!stack) return Failed(kNoStack);
    if (*stack != names) return Failed("the stack is " + (stack->empty() ? std::string("empty") : Join(*stack, " > ")));
    return Ok();
}

// Only reports and does not fail for lack of a page stack: it then lists the scene's root objects,
// if a Host is current. The visible texts follow in both cases.
ScriptDriver::Result ScriptDriver::Dump() {
    Result result;
    if (const auto stack = Automation::PageStack()) {
        result.output.push_back("stack: " + Join(*stack, " > "));
    } else if (Host::HasCurrent()) {
        std::vector<std::string> roots;
        for (const GameObject* root : Host::Current().scene().RootObjects()) roots.push_back(root->name());
        result.output.push_back("roots: " + Join(roots, ", "));
    }
    for (const auto& text : SceneQuery::VisibleTexts()) result.output.push_back("text: " + Quoted(text.shown));
    return result;
}

// Does not ask whether the object could be tapped, so a covered one is reported too.
ScriptDriver::Result ScriptDriver::Where(const std::string& name) {
    const TapTarget target = SceneQuery::ActiveObjectNamed(name);
    if (!target.object) return Failed(target.failure);
    // One line that a tool can read: "#NAME: window X Y; canvas X, Y". Window
    // pixels are whole numbers with the origin at the top-left, as X11 tools count.
    Result result;
    std::string line = "#" + name + ":";
    // Without a conversion to window pixels that part is left out and the line has only the canvas
    // point, so a tool must not count on it.
    if (_canvasToWindow) {
        const Vector2 pixel = _canvasToWindow(target.point);
        line += fmt::format(" window {} {};", std::lround(pixel.x), std::lround(pixel.y));
    }
    line += " canvas " + SceneQuery::FormatPoint(target.point);
    result.output.push_back(std::move(line));
    return result;
}

ScriptDriver::Result ScriptDriver::Shot(const std::string& file) {
    if (!_renderer) return Failed("no renderer draws pictures here");
    const std::filesystem::path path = _shotFolder / file;
    std::error_code ec;
    // The form with an error code does not throw, and a folder that already exists is not an
    // error. A name such as shots/menu.png therefore works the first time and every time after.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return Failed("cannot make the folder " + path.parent_path().string() + ": " + ec.message());
    // An exception from here is caught in Run and becomes this command's failure.
    _renderer->SaveScreenshot(path);
    Result result;
    result.output.push_back("wrote " + path.string());
    return result;
}

}  // namespace Engine

namespace Engine {

// Passes only with no findings at all. Each finding becomes an output line with the label in
// front, so lines from several screens or languages stay apart in one log; the reason gives just
// their number.
ScriptDriver::Result ScriptDriver::CheckFit(const std::string& label) {
    Result result;
    for (const std::string& finding : FitCheck::Findings()) {
        std::string line = label;
        line += ": ";
        line += finding;
        result.output.push_back(std::move(line));
    }
    if (!result.output.empty()) {
        result.passed = false;
        result.reason = std::to_string(result.output.size()) + " findings";
    }
    return result;
}

}  // namespace Engine
