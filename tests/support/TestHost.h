#pragma once
// A headless host for tests: manual clock, in-memory settings, a temporary data
// folder (removed afterwards), a capture log and a recording URL opener.
//
//   TestHost host;
//   host.RunFrames(3);
//   host.Advance(7.0);                 // runs 60 frames per simulated second
//   EXPECT_TRUE(host.log().Contains("started"));

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Host.h"
#include "engine/core/Log.h"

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

private:
    TemporaryFolder _data;
    LogCapture _log;
    Engine::ManualClock* _clock = nullptr;
    std::shared_ptr<std::vector<std::string>> _openedUrls = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<Engine::Host> _host;
};

}  // namespace Testing
