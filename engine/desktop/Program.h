#pragma once
// The desktop program around the host: it reads the configuration, opens the
// window (or, headless, an off-screen picture drawn by SDL's software renderer),
// starts sound, loads the scene, and runs frames until the window closes or the
// script ends. main() only parses the command line and calls Program::Main; tests
// and benchmarks start a Program in-process.
//
//   Engine::ProgramOptions options;
//   options.assets = "assets"; options.headless = true; options.script = "demo.script";
//   return Engine::Program::Main(options, {App::RegisterAppComponents, App::OnSceneLoaded});
//
// Exit status: 0 when the program ended normally and every script command passed,
// 1 when a script command failed, 2 for bad input (a bad scene, configuration or
// script, no display without --headless), with one message on standard error.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/desktop/WindowLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/platform/LinkChannel.h"
#include "engine/scene/AppConfig.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace Engine {

class CaptureLogSink;
class ComponentRegistry;
class ConsoleLogSink;
class TimedConsoleLogSink;
class Script;
class Host;
class ManualClock;
class MixerAudioBackend;
class SdlInputBackend;
class SdlRenderer;
class TtfFontCache;
class UiRuntime;
class AccessibilityBridge;
class PhysicsWorld;

struct ProgramOptions {
    std::filesystem::path assets;  // the assets folder
    // The packaged-assets folder (packaged add-on files); empty: the assets folder.
    std::filesystem::path packagedAssets;
    std::filesystem::path data;  // the persistent-data folder
    bool headless = false;
    std::string script;  // a file, "-" for standard input, or empty
    std::filesystem::path screenshot;
    std::optional<double> fps;  // frames per second; the configuration's otherwise
    LogLevel logLevel = LogLevel::Info;
    // The scene file of the assets folder to load instead of the configuration's.
    std::optional<std::string> scene;
    // The program that opens URLs and files for the user, given the path or URL as
    // its one argument.
    std::string opener = "xdg-open";
    // Where a script's `shot FILE` writes (the working folder by default).
    std::filesystem::path shotFolder = ".";
    // The window's size (headless: the picture's) in pixels instead of the
    // configured one (benchmarks draw at the full reference resolution).
    std::optional<std::pair<int, int>> size;
    // A PNG for the window's icon; none when empty. A missing or bad file is
    // logged and the window keeps the system's icon.
    std::filesystem::path icon;
    // The pace of polled work while a window stands still (a task waiting on a
    // condition, a transfer whose progress is shown). When a frame drew nothing, the
    // next one waits for input, a wake-up (an action posted from another thread, a
    // finished transfer, a stop signal) or the next due delay, animation or poll;
    // with none of them the window sleeps until input. 0: every frame at the full pace.
    double idleFrameSeconds = 0.1;
    // What the platform says instead of the desktop's answers: the system language
    // (the locale's environment variables otherwise) and how a URL is opened
    // (`opener` as a program otherwise). A front end with a platform of its own
    // (an Android entry point, over JNI) sets them.
    std::optional<SystemLanguage> systemLanguage;
    UrlOpener urlOpener;
    // Every text this many times its size (1 to 2) for this run; unset: the user's
    // stored choice (TextScale::kSettingsKey), else the platform's (systemTextScale,
    // or the desktop's text scale in a window), else 1.
    std::optional<float> textScale;
    // Links to open once the scene is loaded (the desktop passes one on the command line).
    std::vector<std::string> links;
    // The socket on which links opened while the program runs come in (LinkChannel);
    // none when empty. When another program listens there, this one takes none.
    std::filesystem::path linkSocket;
    // What a peer on it may send (the most bytes of a link, the time to send it).
    LinkChannel::Limits linkLimits;
    // What the platform says instead of the desktop's text scale (Android's font
    // scale); clamped to 1..2.
    std::optional<float> systemTextScale;
};

struct ProgramHooks {
    std::function<void(ComponentRegistry&)> registerComponents;
    std::function<void(Host&)> onSceneLoaded;
    // The window was minimized or hidden (false) or came back (true), or the
    // application went to the background or came back; on the main thread. A
    // focus that goes to another window and back is not reported.
    std::function<void(bool foreground)> onApplicationState;
    // A link to open: from the command line, from the link socket, or a script's
    // `open`; on the main thread, after the scene loaded.
    std::function<void(const std::string& link)> onLink;
};

// Bad input or a missing display: the program prints the message and exits with 2.
class ProgramError : public Exception {
public:
    using Exception::Exception;
};

class Program {
public:
    Program(ProgramOptions options, ProgramHooks hooks = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Everything up to the loaded scene. Throws ProgramError, SceneLoadException or
    // ScriptException for bad input.
    void Start();
    // One frame; headless, the manual clock first moves on by 1/fps.
    void Step();
    // Runs to the end (the script, the window's life, or one headless frame) and
    // returns the exit status.
    int Run();

    // The settings file of a data folder (in the program's own folder there, which no
    // fetch writes), made ready: the folder exists, and settings of an earlier version
    // are moved in.
    static std::filesystem::path SettingsFile(const std::filesystem::path& dataFolder);

    // Parses nothing, catches everything: the whole program for main().
    static int Main(const ProgramOptions& options, const ProgramHooks& hooks);

    Host& host() { return *_host; }
    SdlRenderer& renderer() { return *_renderer; }
    const AppConfig& config() const { return _config; }
    double frameSeconds() const { return 1.0 / _fps; }

private:
    void StartVideo();
    int RunWindow();
    int RunHeadless();
    void HandleWindowEvents(bool& quit);
    void SetWindowIcon();
    float ChooseTextScale() const;
    // Canvas units to the window's coordinates (the picture's pixels headless).
    Vector2 CanvasToWindow(Vector2 canvas) const;
    // Canvas units to screen pixels (the window's place added), for assistive technology.
    Rect CanvasToScreen(Rect canvas) const;
    void Shutdown();
    void ListenForLinks();
    void OpenHandedOverLinks();

    ProgramOptions _options;
    ProgramHooks _hooks;
    WindowLifecycle _windowLifecycle;
    AppConfig _config;
    double _fps = 60;
    bool _sdlStarted = false;
    bool _ttfStarted = false;
    std::shared_ptr<ConsoleLogSink> _console;
    // Headless: the log on standard error with the program's time on each line.
    std::shared_ptr<TimedConsoleLogSink> _timedConsole;
    std::shared_ptr<CaptureLogSink> _capture;
    std::unique_ptr<MixerAudioBackend> _audio;
    std::shared_ptr<TtfFontCache> _fonts;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    ManualClock* _manualClock = nullptr;
    std::unique_ptr<Host> _host;
    std::unique_ptr<UiRuntime> _ui;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SdlInputBackend> _input;
    std::unique_ptr<Script> _script;
    std::unique_ptr<LinkChannel> _links;
    std::unique_ptr<AccessibilityBridge> _accessibility;  // goes first, while the host runs
};

}  // namespace Engine
