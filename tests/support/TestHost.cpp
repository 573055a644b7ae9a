/*
 * Builds an engine host on a manual clock and a temporary folder, and drives it frame by frame on
 * the calling thread. The input helpers queue events in Engine::Input and then go through
 * RunFrames, so an event is pushed before the frame that follows it. Time moves only by the step
 * given to RunFrames, never by the wall clock. The interface and physics systems are built on the
 * host, so they are made after it and destroyed before it.
 */
#include "support/TestHost.h"

#include <cmath>
#include <random>

#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace Testing {

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("ac-test-" + std::to_string(random()) + std::to_string(random()));
        // create_directory returns false for a folder that already exists, so a clash of names
        // draws a new one instead of sharing that folder. Other failures throw from the call
        // itself.
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ec);
}

LogCapture::LogCapture() : _sink(std::make_shared<Engine::CaptureLogSink>()) { Engine::Log::AddSink(_sink); }

LogCapture::~LogCapture() { Engine::Log::RemoveSink(_sink); }

TestHost::TestHost() {
    Engine::HostServices services;
    auto clock = std::make_unique<Engine::ManualClock>();
    // Taken before ownership moves into the services; RunFrames needs it to advance the time.
    _clock = clock.get();
    services.clock = std::move(clock);
    services.settings = std::make_unique<Engine::MemorySettingsStore>();
    services.paths.persistentDataPath = _data.path() / "data";
    services.paths.packagedAssetsPath = _data.path() / "assets";
    std::filesystem::create_directories(services.paths.persistentDataPath);
    std::filesystem::create_directories(services.paths.packagedAssetsPath);
    // The callback gets its own share of the list rather than `this`, so the list lives as long as
    // the callback does.
    auto urls = _openedUrls;
    services.application = std::make_unique<Engine::Application>("com.example.addons", Engine::SystemLanguage::English,
                                                                 [urls](const std::string& url) {
                                                                     urls->push_back(url);
                                                                     return true;
                                                                 });
    _host = std::make_unique<Engine::Host>(std::move(services));
    _ui = std::make_unique<Engine::UiRuntime>(*_host);
    _physics = std::make_unique<Engine::PhysicsWorld>(*_host);
}

TestHost::~TestHost() {
    // The interface and physics systems leave the main loop before the host goes.
    _physics.reset();
    _ui.reset();
    _host.reset();
}

void TestHost::RunFrames(int count, double step) {
    for (int i = 0; i < count; ++i) {
        // The clock moves first, so the frame already sees the new time.
        _clock->AdvanceSeconds(step);
        _host->RunFrame();
    }
}

void TestHost::Tap(Engine::Vector2 point) {
    Engine::Input::PushPointerDown(point);
    Engine::Input::PushPointerUp(point);
    RunFrames(1);
}

void TestHost::Press(Engine::Vector2 point) {
    Engine::Input::PushPointerDown(point);
    RunFrames(1);
}

void TestHost::Move(Engine::Vector2 point) {
    Engine::Input::PushPointerMove(point);
    RunFrames(1);
}

void TestHost::Release(Engine::Vector2 point) {
    Engine::Input::PushPointerUp(point);
    RunFrames(1);
}

void TestHost::Drag(Engine::Vector2 from, Engine::Vector2 to, int steps) {
    Press(from);
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 makes the last move land on `to`: four steps give 0.25, 0.5, 0.75 and 1.
        // With no steps the loop is skipped, so nothing divides by zero.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        Move(Engine::Vector2::Lerp(from, to, t));
    }
    Release(to);
}

void TestHost::KeyDown(Engine::KeyCode key) {
    Engine::Input::PushKeyDown(key);
    Engine::Input::PushKeyUp(key);
    RunFrames(1);
}

Engine::GameObject& TestHost::CreateCanvas(const std::string& name, int sortingOrder) {
    Engine::GameObject& object = scene().CreateObject<Engine::RectTransform>(name);
    object.AddComponent<Engine::Canvas>().SetSortingOrder(sortingOrder);
    return object;
}

Engine::GameObject& TestHost::CreateUiObject(Engine::GameObject& parent, const std::string& name,
                                             Engine::Rect placement) {
    Engine::GameObject& object = parent.CreateChild<Engine::RectTransform>(name);
    auto& rect = *object.GetTransform<Engine::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({placement.width, placement.height});
    // The position is that of the pivot, hence the half sizes: a placement at (100, 200) of 50 by
    // 30 puts the centre at (125, 215).
    rect.SetAnchoredPosition({placement.x + placement.width / 2, placement.y + placement.height / 2});
    return object;
}

void TestHost::SetScreen(float width, float height) { Engine::Screen::SetSize(width, height); }

void TestHost::SetSafeArea(Engine::Rect area) { Engine::Screen::SetSafeArea(area); }

void TestHost::Advance(double seconds, double step) {
    // A part of a step counts as a whole frame: 0.02 s at 60 frames per second is 1.2 steps and
    // runs 2. The small subtraction keeps a quotient that rounding left just above a whole number
    // from adding a frame.
    const int frames = static_cast<int>(std::ceil(seconds / step - 1e-9));
    RunFrames(frames, step);
}

Engine::RectTransform& RectOf(Engine::GameObject& object) { return *object.GetTransform<Engine::RectTransform>(); }

}  // namespace Testing
