#pragma once
// A headless host for tests: manual clock, in-memory settings, a temporary data
// folder (removed afterwards), a capture log and a recording URL opener.
//
//   TestHost host;
//   host.RunFrames(3);
//   host.Advance(7.0);                 // runs 60 frames per simulated second
//   EXPECT_TRUE(host.log().Contains("started"));
//
// Every TestHost runs the interface's frame systems (event system, tweens, layout
// rebuild) through Engine::UiRuntime and the physics through Engine::PhysicsWorld,
// as the application does, and drives input
// through the same seam as the front end:
//   host.Tap({540, 960});              // press and release in one frame
//   host.Press(a); host.Move(b); host.Release(b);   // one frame each
//   host.KeyDown(Engine::KeyCode::Escape);          // the back key, one frame
//   host.SetScreen(1080, 2400); host.SetSafeArea({0, 80, 1080, 2240});

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/host/Host.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/KeyCode.h"
#include "engine/ui/UiRuntime.h"

namespace Testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Installs a capture sink for its lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    Engine::CaptureLogSink& operator*() const { return *_sink; }
    Engine::CaptureLogSink* operator->() const { return _sink.get(); }

private:
    std::shared_ptr<Engine::CaptureLogSink> _sink;
};

class TestHost {
public:
    static constexpr double kFrameStep = 1.0 / 60.0;

    TestHost();
    ~TestHost();

    Engine::Host& host() { return *_host; }
    Engine::Scene& scene() { return _host->scene(); }
    Engine::ManualClock& clock() { return *_clock; }
    Engine::CaptureLogSink& log() { return *_log; }
    Engine::SettingsStore& settings() { return _host->settings(); }
    const std::filesystem::path& dataFolder() const { return _data.path(); }
    const std::vector<std::string>& openedUrls() const { return *_openedUrls; }

    // Advances the clock by one frame step before each frame.
    void RunFrames(int count, double step = kFrameStep);
    // Runs frames of one step until `seconds` of clock time have passed.
    void Advance(double seconds, double step = kFrameStep);

    Engine::UiRuntime& ui() { return *_ui; }
    Engine::PhysicsWorld& physics() { return *_physics; }

    // Input through Engine::Input, then one frame each (canvas units, y up).
    void Tap(Engine::Vector2 point);
    void Press(Engine::Vector2 point);
    void Move(Engine::Vector2 point);
    void Release(Engine::Vector2 point);
    // Press at `from`, `steps` moves evenly to `to`, release there: steps + 2 frames.
    void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps = 4);
    // The key goes down and up within one frame (GetKeyDown is true in it).
    void KeyDown(Engine::KeyCode key = Engine::KeyCode::Escape);

    // A root canvas (it covers the screen) with a sorting order.
    Engine::GameObject& CreateCanvas(const std::string& name, int sortingOrder = 0);
    // An interface object placed by its rectangle in the parent's rectangle
    // (x, y of its bottom-left corner from the parent's bottom-left corner),
    // anchored at that corner, pivot at its centre.
    Engine::GameObject& CreateUiObject(Engine::GameObject& parent, const std::string& name, Engine::Rect placement);

    // The screen in pixels (= canvas units); the safe area defaults to all of it.
    void SetScreen(float width, float height);
    void SetSafeArea(Engine::Rect area);

private:
    TemporaryFolder _data;
    LogCapture _log;
    Engine::ManualClock* _clock = nullptr;
    std::shared_ptr<std::vector<std::string>> _openedUrls = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<Engine::Host> _host;
    std::unique_ptr<Engine::UiRuntime> _ui;
    std::unique_ptr<Engine::PhysicsWorld> _physics;
};

// The rectangle of a UI object, such as one CreateUiObject made.
Engine::RectTransform& RectOf(Engine::GameObject& object);

}  // namespace Testing
