#include "engine/desktop/Program.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/accessibility/AccessibilityBridge.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/automation/Automation.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptDriver.h"
#include "engine/automation/StopSignals.h"
#include "engine/automation/TimedConsoleLogSink.h"
#include "engine/core/LoopWake.h"
#include "engine/core/Product.h"
#include "engine/core/TypeInfo.h"
#include "engine/desktop/DesktopTextScale.h"
#include "engine/host/Host.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/SdlInputBackend.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlTextureLoader.h"
#include "engine/render/TtfFontCache.h"
#include "engine/render/TtfTextMeasurer.h"
#include "engine/scene/AssetPath.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/FixedTextMeasurer.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextScale.h"
#include "engine/ui/UiRuntime.h"

namespace Engine {

namespace {

// The program's own files live in a folder of the data folder. Fetched files are stored
// under one plain name directly in the data folder, so no address, whatever its last
// segment, can replace one of them.
constexpr const char* OwnFolder = ".app";

// The event that ends a still window's sleep when another thread has work for the
// main thread (LoopWake); 0 until the window's loop runs.
std::atomic<Uint32> wakeEvent{0};

void PushWakeEvent() {
    SDL_Event event{};
    event.type = wakeEvent.load(std::memory_order_relaxed);
    if (event.type != 0) SDL_PushEvent(&event);
}

}  // namespace

std::filesystem::path Program::SettingsFile(const std::filesystem::path& dataFolder) {
    auto file = dataFolder / OwnFolder / "settings.json";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Earlier versions kept the settings beside the fetched files; they are moved once,
    // so the user's choices are kept. From then on a file of that name there is
    // whatever was fetched under it and is left alone.
    const auto old = dataFolder / "settings.json";
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)) &&
        std::filesystem::is_regular_file(std::filesystem::symlink_status(old, ec))) {
        std::filesystem::rename(old, file, ec);
        if (ec) Log::Warning("cannot move the settings {} to {}: {}", old.string(), file.string(), ec.message());
    }
    return file;
}

Program::Program(ProgramOptions options, ProgramHooks hooks) : _options(std::move(options)), _hooks(std::move(hooks)) {}

Program::~Program() { Shutdown(); }

void Program::Shutdown() {
    // No link comes in once the program ends; a second start then runs on its own.
    _links.reset();
    if (_renderer && _host) _host->loop().RemoveSystem(*_renderer);
    _renderer.reset();
    _physics.reset();
    _ui.reset();
    _host.reset();
    AudioListener::SetBackend(nullptr);
    _audio.reset();
    // The measurer holds open fonts; they must close before SDL_ttf stops.
    if (_fonts) TextMeasurer::SetCurrent(std::make_shared<FixedTextMeasurer>());
    _fonts.reset();
    SdlTextureLoader::Uninstall();
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    _sdlRenderer = nullptr;
    if (_surface) SDL_FreeSurface(_surface);
    _surface = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_ttfStarted) TTF_Quit();
    _ttfStarted = false;
    if (_sdlStarted) SDL_Quit();
    _sdlStarted = false;
    if (_capture) Log::RemoveSink(_capture);
    _capture.reset();
    if (_console) Log::RemoveSink(_console);
    _console.reset();
    if (_timedConsole) Log::RemoveSink(_timedConsole);
    _timedConsole.reset();
}

void Program::Start() {
    if (_options.headless) {
        _timedConsole = std::make_shared<TimedConsoleLogSink>(_options.logLevel);
        Log::AddSink(_timedConsole);
    } else {
        _console = std::make_shared<ConsoleLogSink>(_options.logLevel);
        Log::AddSink(_console);
    }
    // Kept from the start, so `expect log` sees what start-up wrote.
    _capture = std::make_shared<CaptureLogSink>();
    Log::AddSink(_capture);

    std::error_code ec;
    if (!std::filesystem::is_directory(_options.assets, ec))
        throw ProgramError("the assets folder " + _options.assets.string() + " does not exist");
    if (!_options.packagedAssets.empty() && !std::filesystem::is_directory(_options.packagedAssets, ec))
        throw ProgramError("the packaged-assets folder " + _options.packagedAssets.string() + " does not exist");
    if (!_options.screenshot.empty()) {
        // Found now rather than after the whole run, when the picture is written.
        const auto parent = _options.screenshot.parent_path();
        if (std::filesystem::is_directory(_options.screenshot, ec))
            throw ProgramError("--screenshot " + _options.screenshot.string() + " is a folder; give a file name");
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
            throw ProgramError("--screenshot " + _options.screenshot.string() + ": the folder " + parent.string() +
                               " does not exist");
    }
    _config = AppConfig::Load(_options.assets);
    _fps = _options.fps.value_or(_config.fps);
    if (!(_fps >= 1 && _fps <= 1000)) throw ProgramError("--fps must be from 1 to 1000");
    // A bad script is refused before anything starts.
    if (!_options.script.empty()) _script = std::make_unique<Script>(Script::Load(_options.script));

    StartVideo();

    if (TTF_Init() != 0) throw ProgramError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    _ttfStarted = true;
    const std::string fontFile =
        _config.font ? ResolveInside(_options.assets, *_config.font).string() : TtfFontCache::kSystemDefault;
    try {
        _fonts = std::make_shared<TtfFontCache>(fontFile);
    } catch (const IOException& e) {
        throw ProgramError(std::string(e.what()) + " (install fonts-dejavu-core or set \"font\" in app.json)");
    }

    // Nothing loads or opens until the first sound plays.
    _audio = MixerAudioBackend::Open();
    AudioListener::SetBackend(_audio.get());

    std::filesystem::create_directories(_options.data, ec);
    if (!std::filesystem::is_directory(_options.data))
        throw ProgramError("cannot make the data folder " + _options.data.string() +
                           (ec ? ": " + ec.message() : std::string()));

    HostServices services;
    if (_options.headless) {
        auto clock = std::make_unique<ManualClock>();
        _manualClock = clock.get();
        services.clock = std::move(clock);
    }
    services.settings = std::make_unique<FileSettingsStore>(SettingsFile(_options.data));
    services.paths.persistentDataPath = _options.data;
    services.paths.packagedAssetsPath = _options.packagedAssets.empty() ? _options.assets : _options.packagedAssets;
    services.application = std::make_unique<Application>(
        _config.identifier, _options.systemLanguage.value_or(Application::SystemLanguageFromEnvironment()),
        _options.urlOpener ? _options.urlOpener : Application::DesktopOpener(_options.opener));
    _host = std::make_unique<Host>(std::move(services));

    // The interface runtime resets the screen and the measurer; ours come after it.
    _ui = std::make_unique<UiRuntime>(*_host);
    _physics = std::make_unique<PhysicsWorld>(*_host);
    Screen::SetSize(_config.referenceResolution.x, _config.referenceResolution.y);
    TextMeasurer::SetCurrent(TextScale::Wrap(std::make_shared<TtfTextMeasurer>(_fonts), ChooseTextScale()));
    SdlTextureLoader::Install();

    RegisterEngineComponents(ComponentRegistry::Global());
    if (_hooks.registerComponents) _hooks.registerComponents(ComponentRegistry::Global());

    _renderer = std::make_unique<SdlRenderer>(_sdlRenderer, _fonts, _config.referenceResolution);
    _renderer->backgroundColor = _config.backgroundColor;
    _host->loop().AddSystem(*_renderer);
    if (_window) {
        _input = std::make_unique<SdlInputBackend>();
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        _input->SetViewport(_renderer->viewport(), w, h);
    }

    SceneLoader loader(_host->scene(), _options.assets);
    loader.LoadFile(_options.scene.value_or(_config.scene));
    if (_hooks.onSceneLoaded) _hooks.onSceneLoaded(*_host);
    if (_hooks.onLink) {
        for (const std::string& link : _options.links) _hooks.onLink(link);
    }
    ListenForLinks();

    // Assistive technology reads the interface where an accessibility bus runs.
    _accessibility = AccessibilityBridge::StartIfBusRuns(*_host);
    if (_accessibility) _accessibility->toScreen = [this](Rect canvas) { return CanvasToScreen(canvas); };
}

void Program::ListenForLinks() {
    if (_options.linkSocket.empty() || !_hooks.onLink) return;
    try {
        _links = LinkChannel::Listen(_options.linkSocket, _options.linkLimits);
    } catch (const IOException& e) {
        Log::Warning("links opened while the program runs are not taken: {}", e.what());
        return;
    }
    if (_links) {
        Log::Info("links opened while the program runs come in on {}", _options.linkSocket.string());
    } else {
        Log::Warning("another program takes the links on {}; this one takes none", _options.linkSocket.string());
    }
}

void Program::OpenHandedOverLinks() {
    if (!_links) return;
    for (const std::string& link : _links->Poll()) {
        Log::Info("a link was handed over");
        // The user opened it to see it: the window comes to the front.
        if (_window) SDL_RaiseWindow(_window);
        _hooks.onLink(link);
    }
}

float Program::ChooseTextScale() const {
    // This run's option, else the user's choice in the app, else the desktop's
    // (a window only: a headless run draws the same on every machine).
    if (_options.textScale) return *_options.textScale;
    if (const auto stored = _host->settings().Find(TextScale::kSettingsKey)) {
        if (*stored >= 100 && *stored <= 200) return static_cast<float>(*stored) / 100.0f;
        Log::Warning("the stored text size {} % is not from 100 to 200 %; the default is used", *stored);
    }
    if (_options.systemTextScale) return *_options.systemTextScale;
    if (_window) {
        if (const auto desktop = DesktopTextScale::Read()) {
            Log::Info("text at {} %, the desktop's text scale", static_cast<int>(std::lround(*desktop * 100)));
            return *desktop;
        }
    }
    return 1.0f;
}

Rect Program::CanvasToScreen(Rect canvas) const {
    const Vector2 a = CanvasToWindow({canvas.x, canvas.yMax()});
    const Vector2 b = CanvasToWindow({canvas.xMax(), canvas.y});
    int x = 0;
    int y = 0;
    if (_window) SDL_GetWindowPosition(_window, &x, &y);
    return Rect{static_cast<float>(x) + std::min(a.x, b.x), static_cast<float>(y) + std::min(a.y, b.y),
                std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void Program::StartVideo() {
    if (_options.headless) {
        // Nothing needs a display: the picture is drawn by SDL's software renderer
        // into a surface. Sound is kept quiet unless a driver is asked for.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_Init(0) != 0) throw ProgramError(std::string("cannot start SDL: ") + SDL_GetError());
        _sdlStarted = true;
        const auto [width, height] = _options.size.value_or(std::make_pair(_config.windowWidth, _config.windowHeight));
        _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!_surface) throw ProgramError(std::string("cannot make the picture: ") + SDL_GetError());
        _sdlRenderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_sdlRenderer) throw ProgramError(std::string("cannot start the renderer: ") + SDL_GetError());
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw ProgramError(std::string("no display (") + SDL_GetError() +
                           "); run with --headless to use the program without one");
    }
    _sdlStarted = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "dummy" || driver == "offscreen") {
        throw ProgramError("no display (SDL's video driver is \"" + driver +
                           "\"); run with --headless to use the program without one");
    }
    const auto [width, height] = _options.size.value_or(std::make_pair(_config.windowWidth, _config.windowHeight));
    const std::string& title = _config.title.empty() ? Product().displayName : _config.title;
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) throw ProgramError(std::string("cannot open the window: ") + SDL_GetError());
    _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!_sdlRenderer) _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_sdlRenderer) throw ProgramError(std::string("cannot start the renderer: ") + SDL_GetError());
    // After the renderer: an OpenGL renderer may make the window again, and the new
    // one would not have the least size.
    SDL_SetWindowMinimumSize(_window, 180, 320);
    SetWindowIcon();
}

void Program::SetWindowIcon() {
    if (_options.icon.empty()) return;
    SDL_Surface* icon = IMG_Load(_options.icon.string().c_str());
    if (!icon) {
        Log::Warning("cannot read the window's icon {}: {}", _options.icon.string(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
}

Vector2 Program::CanvasToWindow(Vector2 canvas) const {
    if (_input) return _input->CanvasToWindow(canvas);
    return _renderer->viewport().CanvasToPixel(canvas);
}

void Program::Step() {
    if (const int signal = StopSignals::Received()) {
        // The teardown that follows aborts the transfers; what they fetched so far is
        // kept for a later fetch to resume.
        WebRequest::KeepPartialFiles();
        throw StopRequested{signal};
    }
    if (_manualClock) _manualClock->AdvanceSeconds(1.0 / _fps);
    if (_manualClock && _timedConsole) _timedConsole->SetTime(_manualClock->Now());
    OpenHandedOverLinks();
    _host->RunFrame();
    if (_audio) _audio->CloseWhenQuiet();
    if (_manualClock) Automation::SettleFrame();
}

int Program::Run() { return _options.headless ? RunHeadless() : RunWindow(); }

int Program::RunHeadless() {
    // The first frame starts the components and draws the first picture.
    Step();
    bool passed = true;
    if (_script) {
        ScriptDriver driver([this] { Step(); }, 1.0 / _fps, _renderer.get(), _capture, std::cout, _options.shotFolder);
        driver.SetWindowMapping([this](Vector2 canvas) { return CanvasToWindow(canvas); });
        driver.SetWindowSize([this] { return std::make_pair(_surface->w, _surface->h); });
        driver.SetApplicationStateHandler(_hooks.onApplicationState);
        driver.SetLinkHandler(_hooks.onLink);
        passed = driver.Run(*_script);
    }
    if (!_options.screenshot.empty()) {
        _renderer->SaveScreenshot(_options.screenshot);
        Log::Info("wrote the screenshot {}", _options.screenshot.string());
    }
    return passed ? 0 : 1;
}

void Program::HandleWindowEvents(bool& quit) {
    _input->SyncTextInput();
    SDL_Event event;
    const Uint32 wake = wakeEvent.load(std::memory_order_relaxed);
    while (SDL_PollEvent(&event)) {
        if (wake != 0 && event.type == wake) continue;  // it only ended a sleep
        if (event.type == SDL_QUIT) {
            quit = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                _renderer->UpdateViewport();
                int w = 0;
                int h = 0;
                SDL_GetWindowSize(_window, &w, &h);
                _input->SetViewport(_renderer->viewport(), w, h);
            }
            // Minimized and restored, not a focus that goes to another window.
            if (const auto foreground = _windowLifecycle.OnWindowEvent(event.window.event);
                foreground && _hooks.onApplicationState)
                _hooks.onApplicationState(*foreground);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                _renderer->Invalidate();
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
            if (_hooks.onApplicationState) _hooks.onApplicationState(event.type == SDL_APP_DIDENTERFOREGROUND);
        } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            _renderer->Invalidate();
        } else {
            _input->Handle(event);
        }
    }
}

int Program::RunWindow() {
    using clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / _fps));
    const auto poll = std::chrono::duration_cast<Duration>(
        std::chrono::duration<double>(std::clamp(_options.idleFrameSeconds, 0.0, 1.0)));
    bool quit = false;
    bool first = true;
    bool idle = false;
    // A script counts its waits in frames, so it runs at the full pace.
    const bool mayIdle = poll > Duration::zero() && !_script;
    bool signalsWake = false;
    if (mayIdle) {
        if (wakeEvent.load(std::memory_order_relaxed) == 0) {
            const Uint32 type = SDL_RegisterEvents(1);
            if (type != static_cast<Uint32>(-1)) wakeEvent.store(type, std::memory_order_relaxed);
        }
        LoopWake::SetHandler(&PushWakeEvent);
        signalsWake = StopSignals::WakeLoopOnSignal();
    }
    struct RemoveHandler {
        bool installed;
        ~RemoveHandler() {
            if (installed) LoopWake::SetHandler(nullptr);
        }
    } removeHandler{mayIdle};
    // While nothing moves, sleep until input arrives, a wake-up comes (an action
    // posted from another thread, a finished transfer, a stop signal) or the next
    // frame is due (a task's delay, polled work at the polling pace): a still window
    // then costs nothing between events.
    auto sleepWhileIdle = [&] {
        LoopWake::Arm();
        if (StopSignals::Received()) return;
        const TimePoint now = _host->clock().Now();
        TimePoint due = _host->loop().NextFrameDue(poll);
        // Unless a stop signal wakes it, the loop looks for one at the polling pace.
        if (!signalsWake) due = std::min(due, now + poll);
        if (due <= now) return;
        if (due == TimePoint::max()) {
            SDL_WaitEvent(nullptr);
            return;
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(ms, 1000LL * 60 * 60)));
    };
    auto windowFrame = [&] {
        if (idle) sleepWhileIdle();
        const auto started = clock::now();
        HandleWindowEvents(quit);
        if (quit) return;
        const std::uint64_t drawn = _renderer->framesDrawn();
        Step();
        idle = mayIdle && _renderer->framesDrawn() == drawn;
        if (first) {
            first = false;
            if (!_options.screenshot.empty()) {
                _renderer->SaveScreenshot(_options.screenshot);
                Log::Info("wrote the screenshot {}", _options.screenshot.string());
            }
        }
        if (idle) return;
        // Sleep out the rest of the frame, waking early for input.
        const auto left = started + frame - clock::now();
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
        if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    };
    if (_script) {
        // A script in a window runs at the window's pace on the real clock, so a
        // person can watch it; closing the window ends it.
        windowFrame();
        ScriptDriver driver(
            [&] {
                if (!quit) windowFrame();
            },
            1.0 / _fps, _renderer.get(), _capture, std::cout, _options.shotFolder);
        driver.SetWindowMapping([this](Vector2 canvas) { return CanvasToWindow(canvas); });
        driver.SetWindowSize([this] {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(_window, &w, &h);
            return std::make_pair(w, h);
        });
        driver.SetApplicationStateHandler(_hooks.onApplicationState);
        driver.SetLinkHandler(_hooks.onLink);
        return driver.Run(*_script) ? 0 : 1;
    }
    while (!quit) windowFrame();
    return 0;
}

int Program::Main(const ProgramOptions& options, const ProgramHooks& hooks) {
    // SDL's own handlers would turn the signals into a quit event that a headless
    // script never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On Android the back key must reach the pages as a key (the input backend reads
    // it as Escape) instead of finishing the activity. Desktops ignore the hint.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    StopSignals::Install();
    try {
        Program program(options, hooks);
        program.Start();
        return program.Run();
    } catch (const StopRequested& stop) {
        // The program has been torn down on the way here.
        return 128 + stop.signal;
    } catch (const SceneLoadException& e) {
        std::cerr << e.what() << std::endl;
    } catch (const ScriptException& e) {
        std::cerr << e.what() << std::endl;
    } catch (const ProgramError& e) {
        std::cerr << Product().name << ": " << e.what() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << Product().name << ": " << e.what() << std::endl;
    }
    return 2;
}

}  // namespace Engine
