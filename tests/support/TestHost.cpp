#include "support/TestHost.h"

#include <cmath>
#include <random>

namespace Testing {

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("ac-test-" + std::to_string(random()) + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

LogCapture::LogCapture() : _sink(std::make_shared<Engine::CaptureLogSink>()) { Engine::Log::AddSink(_sink); }

LogCapture::~LogCapture() { Engine::Log::RemoveSink(_sink); }

TestHost::TestHost() {
    Engine::HostServices services;
    auto clock = std::make_unique<Engine::ManualClock>();
    _clock = clock.get();
    services.clock = std::move(clock);
    services.settings = std::make_unique<Engine::MemorySettingsStore>();
    services.paths.persistentDataPath = _data.path() / "data";
    services.paths.packagedAssetsPath = _data.path() / "assets";
    std::filesystem::create_directories(services.paths.persistentDataPath);
    std::filesystem::create_directories(services.paths.packagedAssetsPath);
    auto urls = _openedUrls;
    services.application = std::make_unique<Engine::Application>(
        "com.example.addons", Engine::SystemLanguage::English, [urls](const std::string& url) {
            urls->push_back(url);
            return true;
        });
    _host = std::make_unique<Engine::Host>(std::move(services));
}

TestHost::~TestHost() { _host.reset(); }

void TestHost::RunFrames(int count, double step) {
    for (int i = 0; i < count; ++i) {
        _clock->AdvanceSeconds(step);
        _host->RunFrame();
    }
}

void TestHost::Advance(double seconds, double step) {
    const int frames = static_cast<int>(std::ceil(seconds / step - 1e-9));
    RunFrames(frames, step);
}

}  // namespace Testing
