#pragma once
// A test host with an AddonLoader in its scene, the desktop substitutes replaced by
// recorders (which native message was shown, what was handed to the opener), a
// recording error reporter, and a spy on the loader's three events. The main loop
// really runs: RunUntilEnd runs frames until the fetch's end event, while the transfer
// goes on on its own worker thread.

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/addons/AddonLoader.h"
#include "app/addons/android/AndroidContentOpenerWrapper.h"
#include "app/addons/android/NativeMessageBoxWrapper.h"
#include "sdk/analytics/ErrorReporterStandIn.h"
#include "sdk/analytics/ErrorReporting.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

namespace AddonsTesting {

namespace fs = std::filesystem;

// The native alert substitute, recording what it showed.
class RecordingAlert final : public AndroidSide::INativeAlert {
public:
    void Show(const std::string& message) override { shown.push_back(message); }
    std::vector<std::string> shown;
};

// The content opener substitute: records the paths, or fails as it is told.
class RecordingOpener final : public AndroidSide::IContentOpener {
public:
    void OpenContent(const std::string& filePath) override {
        if (failWith) failWith();
        opened.push_back(filePath);
    }
    std::exception_ptr TakeLateFailure() override { return std::exchange(late, nullptr); }
    std::vector<std::string> opened;
    std::function<void()> failWith;
    // A failure that the opener tells after OpenContent has returned.
    std::exception_ptr late;
};

// The six message texts, one English word each, so a test can say which was shown.
inline constexpr const char* MineNotInstall = "game not installed";
inline constexpr const char* NoAccess = "no access";
inline constexpr const char* DiskFull = "disk full";
inline constexpr const char* ConnectionError = "connection error";
inline constexpr const char* FileDeleted = "file deleted or moved";
inline constexpr const char* UnknownError = "unknown error";

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

inline std::string Body(std::size_t size, char seed = 'a') {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(static_cast<std::size_t>(seed) + i % 23);
    return body;
}

class AddonLoaderFixture : public ::testing::Test {
protected:
    AddonLoaderFixture() {
        using Localization::LanguageCode;
        auto texts = [](const char* english) {
            return std::vector<Localization::LocalizedString>{{LanguageCode::English, english},
                                                              {LanguageCode::Russian, std::string("ru: ") + english}};
        };
        Engine::GameObject& object = host.scene().CreateObject("AddonLoader");
        object.SetActive(false);  // configured first, awoken after, as a scene file does
        loader = &object.AddComponent<AddonLoader>();
        loader->mineNotInstallMessageBoxLocalizedStrings = texts(MineNotInstall);
        loader->noAccsesMessageBoxLocalizedStrings = texts(NoAccess);
        loader->diskIsFullMessageBoxLocalizedStrings = texts(DiskFull);
        loader->connectionErrorMessageBoxLocalizedStrings = texts(ConnectionError);
        loader->fileDeletedOrMovedMessageBoxLocalizedStrings = texts(FileDeleted);
        loader->unknownErrorMessageBoxLocalizedStrings = texts(UnknownError);
        object.SetActive(true);
        // Short waits for the faults that need them; the defaults are 30 s.
        loader->FileLoader().LoaderSettings().transfer.stallTimeout = std::chrono::milliseconds(250);
        loader->FileLoader().LoaderSettings().sizeCheck.stallTimeout = std::chrono::milliseconds(250);

        loader->OnModLoadStart.SubscribeUnbound([this] { ++starts; });
        loader->OnModProgressUpdate.SubscribeUnbound([this](float progress) { progress_.push_back(progress); });
        loader->OnModLoadEnd.SubscribeUnbound([this](LoadResult result) { ends.push_back(result); });
        host.RunFrames(1);  // Start: the loader's own message handler comes first
    }

    const std::vector<float>& progress() const { return progress_; }
    std::vector<float> progress_;
    fs::path DataFolder() { return host.host().paths().persistentDataPath; }
    fs::path AssetsFolder() { return host.host().paths().packagedAssetsPath; }

    // Lets the worker and the server threads run on a small machine between frames.
    static constexpr Testing::WaitLimit kPatience{.limit = std::chrono::seconds(30),
                                                  .pause = std::chrono::microseconds(200)};

    // Runs frames until the fetch has ended (and a few more, to see that nothing else
    // comes). The limit only stops a test that would hang.
    std::optional<LoadResult> RunUntilEnd(std::size_t endCount = 1) {
        Testing::WaitUntil(
            host, [&] { return ends.size() >= endCount; }, kPatience);
        host.RunFrames(3);
        if (ends.size() < endCount) return std::nullopt;
        return ends.back();
    }

    // Runs frames until `condition` holds, under the same cap.
    void RunUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(Testing::WaitUntil(host, condition, kPatience)) << "the fetch did not get there";
    }

    Testing::TestHost host;
    AddonLoader* loader = nullptr;
    std::shared_ptr<RecordingAlert> alert = std::make_shared<RecordingAlert>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<Analytics::ErrorReporterStandIn> reporter = std::make_shared<Analytics::ErrorReporterStandIn>();
    int starts = 0;
    std::vector<LoadResult> ends;

private:
    struct Substitutes {
        Substitutes(std::shared_ptr<RecordingAlert> a, std::shared_ptr<RecordingOpener> o)
            : previousAlert(NativeMessageBoxWrapper::UseSubstitute(std::move(a))),
              previousOpener(AndroidContentOpenerWrapper::UseSubstitute(std::move(o))) {}
        ~Substitutes() {
            NativeMessageBoxWrapper::UseSubstitute(previousAlert);
            AndroidContentOpenerWrapper::UseSubstitute(previousOpener);
        }
        std::shared_ptr<AndroidSide::INativeAlert> previousAlert;
        std::shared_ptr<AndroidSide::IContentOpener> previousOpener;
    };
    Substitutes _substitutes{alert, opener};
    Analytics::ErrorReporting::Scope _reporterScope{reporter};
};

}  // namespace AddonsTesting
