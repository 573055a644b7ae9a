/*
 * Checks how the current language is first chosen, stored and announced. Each case builds a host
 * with chosen services, and the first call of Instance() then settles the language from the stored
 * setting, the system language or English and writes the result back. Later changes go through
 * SetLanguage, which tells its listeners and saves the number. One case runs on a failing disk and
 * also covers the sound switch.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/localization/NowLanguage.h"
#include "app/ui_utils/audio/AudioMuteChanger.h"
#include "engine/platform/SettingsStore.h"
#include "support/FaultyDisk.h"
#include "support/TestHost.h"

using Localization::LanguageCode;

namespace {

// A host whose system language and stored setting a case chooses.
struct LanguageHost {
    // Without a stored value the key is left out altogether, which is what lets the system
    // language decide.
    LanguageHost(Engine::SystemLanguage system, std::optional<int> stored) {
        Engine::HostServices services;
        auto settings = std::make_unique<Engine::MemorySettingsStore>();
        if (stored) settings->SetInt("Language", *stored);
        // The plain pointer is taken before ownership moves on to the host, so it is valid only as
        // long as host lives.
        store = settings.get();
        services.settings = std::move(settings);
        services.clock = std::make_unique<Engine::ManualClock>();
        services.application = std::make_unique<Engine::Application>("id", system, nullptr);
        host = std::make_unique<Engine::Host>(std::move(services));
    }
    Engine::SettingsStore* store = nullptr;
    std::unique_ptr<Engine::Host> host;
};

TEST(NowLanguageTest, FirstChoiceComesFromTheSettingThenTheSystemThenEnglish) {
    struct ChoiceCase {
        const char* name = "";
        Engine::SystemLanguage system{};
        std::optional<int> stored;
        LanguageCode expected{};
    };
    // A stored value wins over the system even when it cannot be used: 14 is French, which is not
    // among the possible languages, so the result is English and not the system's Russian. The
    // same goes for -5. A system language outside the list, such as German, also gives English.
    const ChoiceCase cases[] = {
        {"system Portuguese", Engine::SystemLanguage::Portuguese, std::nullopt, LanguageCode::Portuguese},
        {"system German", Engine::SystemLanguage::German, std::nullopt, LanguageCode::English},
        {"system unknown", Engine::SystemLanguage::Unknown, std::nullopt, LanguageCode::English},
        {"stored French", Engine::SystemLanguage::Russian, 14, LanguageCode::English},
        {"stored Russian", Engine::SystemLanguage::Spanish, 30, LanguageCode::Russian},
        {"stored garbage", Engine::SystemLanguage::Spanish, -5, LanguageCode::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageHost host(c.system, c.stored);
        EXPECT_EQ(Language::NowLanguage::Instance().GetLanguage(), c.expected);
        // The result replaces what was stored, so an unusable 14 or -5 is overwritten with the
        // number of English.
        EXPECT_EQ(host.store->GetInt("Language"), static_cast<int>(c.expected)) << "the choice is stored";
    }
}

TEST(NowLanguageTest, SettingTheSameValueWritesNothingAndRaisesNothing) {
    Testing::TestHost host;
    auto& now = Language::NowLanguage::Instance();
    int raised = 0;
    const Engine::Subscription listening = now.ListenOnLanguageChange([&](LanguageCode) { ++raised; });
    // With the key removed, any write shows up as the key coming back; the language itself is
    // still held in memory.
    host.settings().DeleteKey("Language");
    now.SetLanguage(now.GetLanguage());
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(host.settings().HasKey("Language"));
    now.SetLanguage(LanguageCode::Spanish);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(host.settings().GetInt("Language"), 34);
}

// A data folder that is read-only or full: the settings the program writes at start
// (the language, the sound switch) cannot be saved. The program starts all the same,
// each change holds for the run, and a warning says why.
TEST(NowLanguageTest, SettingsThatCannotBeSavedHoldForTheRunWithAWarning) {
    // A read-only file system, a missing permission and a full disk.
    for (const int error : {EROFS, EACCES, ENOSPC}) {
        SCOPED_TRACE(error);
        Testing::TemporaryFolder folder;
        auto disk = std::make_shared<Testing::FaultyDisk>();
        // On a full disk the file opens and the write fails; in the other two cases opening
        // already fails. Both paths have to end in the same warning.
        if (error == ENOSPC) {
            disk->writeError = ENOSPC;
        } else {
            disk->openError = error;
        }
        // Capturing starts before the host exists, so warnings from the first save are kept too.
        Testing::LogCapture log;
        Engine::HostServices services;
        services.settings = std::make_unique<Engine::FileSettingsStore>(folder.path() / "settings.json", disk);
        services.clock = std::make_unique<Engine::ManualClock>();
        services.application = std::make_unique<Engine::Application>("id", Engine::SystemLanguage::Russian, nullptr);
        Engine::Host host(std::move(services));

        auto& now = Language::NowLanguage::Instance();  // stores the first choice
        EXPECT_EQ(now.GetLanguage(), LanguageCode::Russian);
        std::vector<LanguageCode> raised;
        const Engine::Subscription listening =
            now.ListenOnLanguageChange([&](LanguageCode code) { raised.push_back(code); });
        EXPECT_NO_THROW(now.SetLanguage(LanguageCode::Spanish));
        EXPECT_EQ(now.GetLanguage(), LanguageCode::Spanish);
        // Listeners are told of the change exactly once even though saving it failed.
        EXPECT_EQ(raised, std::vector<LanguageCode>{LanguageCode::Spanish});
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "the language cannot be saved, it holds for this run"));

        auto& sound = Audio::AudioMuteChanger::Instance();
        EXPECT_NO_THROW(sound.SetIsMute(true));
        EXPECT_TRUE(sound.IsMute());
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "the sound setting cannot be saved"));
        // A failed write must not leave a file under the final name, not even where opening had
        // succeeded.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "settings.json"));
        // The switch is reached through a shared instance, so the sound is turned on again before
        // the next round.
        sound.SetIsMute(false);
    }
}

TEST(NowLanguageTest, PossibleLanguagesInPickerOrder) {
    Testing::TestHost host;
    // The order counts as much as the content: dropdown options follow it, so position 1 means
    // Russian.
    EXPECT_EQ(Language::NowLanguage::Instance().PossibleLanguages(),
              (std::vector<LanguageCode>{LanguageCode::English, LanguageCode::Russian, LanguageCode::Indonesian,
                                         LanguageCode::Portuguese, LanguageCode::Spanish}));
}

}  // namespace
