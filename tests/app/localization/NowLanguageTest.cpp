#include <gtest/gtest.h>

#include "app/localization/NowLanguage.h"
#include "engine/platform/SettingsStore.h"
#include "support/TestHost.h"

using Localization::LanguageCode;

namespace {

// A host whose system language and stored setting a case chooses.
struct LanguageHost {
    LanguageHost(Engine::SystemLanguage system, std::optional<int> stored) {
        Engine::HostServices services;
        auto settings = std::make_unique<Engine::MemorySettingsStore>();
        if (stored) settings->SetInt("Language", *stored);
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
    struct Case {
        const char* name = "";
        Engine::SystemLanguage system{};
        std::optional<int> stored;
        LanguageCode expected{};
    };
    const Case cases[] = {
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
        EXPECT_EQ(host.store->GetInt("Language"), static_cast<int>(c.expected)) << "the choice is stored";
    }
}

TEST(NowLanguageTest, SettingTheSameValueWritesNothingAndRaisesNothing) {
    Testing::TestHost host;
    auto& now = Language::NowLanguage::Instance();
    int raised = 0;
    now.SubscribeOnLanguageChange([&](LanguageCode) { ++raised; });
    host.settings().DeleteKey("Language");
    now.SetLanguage(now.GetLanguage());
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(host.settings().HasKey("Language"));
    now.SetLanguage(LanguageCode::Spanish);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(host.settings().GetInt("Language"), 34);
}

TEST(NowLanguageTest, PossibleLanguagesInPickerOrder) {
    Testing::TestHost host;
    EXPECT_EQ(Language::NowLanguage::Instance().PossibleLanguages(),
              (std::vector<LanguageCode>{LanguageCode::English, LanguageCode::Russian, LanguageCode::Indonesian,
                                         LanguageCode::Portuguese, LanguageCode::Spanish}));
}

}  // namespace
