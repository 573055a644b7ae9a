/*
 * Checks how AdSettingsLoader turns JSON files into settings objects, which defaults it fills in,
 * what it refuses and in which words. The fixture gives a test a temporary assets folder to write
 * to and a log capture for warnings. A general settings file names the files of the networks by
 * path, so a fault in one of those is reported through the whole chain of files. The last test
 * reads the same settings through a scene field, with a fake load context in the role of the scene
 * loader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "app/ads/settings/AdSettingsException.h"
#include "app/ads/settings/AdSettingsFieldTraits.h"
#include "app/ads/settings/AdSettingsLoader.h"
#include "support/TestHost.h"

namespace {

using Ads::AdSettingsException;
using Ads::AdSettingsLoader;

// An assets folder of the test's own, holding the files it writes.
class AdSettingsLoaderTest : public ::testing::Test {
protected:
    // Creates the folders on the way and replaces a file of the same name. The stream is a
    // temporary, so the file is closed and complete when this returns.
    void Write(const std::string& assetPath, const std::string& text) {
        const auto file = folder.path() / assetPath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // The message of the refusal, or "" when the file loaded.
    std::string RefusalOf(const std::string& general) {
        // The file name is fixed, because the expected messages begin with it.
        Write("ads/GeneralAdSettings.json", general);
        try {
            AdSettingsLoader(folder.path()).LoadGeneralAdSettings("ads/GeneralAdSettings.json");
        } catch (const AdSettingsException& e) {
            // Only this type counts as a refusal; an exception of another type leaves the function
            // and fails the test.
            return e.what();
        }
        return "";
    }

    Testing::TemporaryFolder folder;
    Testing::LogCapture log;
};

TEST_F(AdSettingsLoaderTest, TheBundledAssetsLoad) {
    // Reads the assets in the source tree, not the temporary folder, so a faulty edit to those
    // files is caught here.
    AdSettingsLoader loader(std::filesystem::path(AC_SOURCE_DIR) / "assets");
    auto settings = loader.LoadGeneralAdSettings("ads/GeneralAdSettings.json");
    EXPECT_EQ(settings->AdCoolDown(), 5.0f);
    EXPECT_GE(settings->AdmobSettings().NativePoolSize(), 0);
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(AdSettingsLoaderTest, EveryValueIsReadAndSharedFilesLoadOnce) {
    // 4294967295 is the largest unsigned 32-bit value; it would not fit a signed int, so this
    // checks that the layer is read as unsigned.
    Write("ads/Admob.json", R"({
        "Keys": {"BannerAdId": "b", "InterstitialAdId": "i", "RewardedAdId": "r", "NativeAdId": "n",
                 "AppOpenAdId": ""},
        "NativePoolSize": 3, "NativeDisablerLayer": 4294967295})");
    Write("ads/Vantor.json", R"({"GameId": "5501234"})");
    Write("ads/Applovin.json", R"({"SdkKey": "k", "BannerAdUnitId": "1", "InterstitialAdUnitId": "2",
        "RewardedAdUnitId": "3", "AppOpenAdUnitId": "4"})");
    Write("ads/General.json", R"({"IsTestAds": true, "AdCoolDown": 2.5, "ApplovinSettings": "ads/Applovin.json",
        "AdmobSettings": "ads/Admob.json", "VantorAdsSettings": "ads/Vantor.json"})");

    AdSettingsLoader loader(folder.path());
    auto general = loader.LoadGeneralAdSettings("ads/General.json");
    EXPECT_TRUE(general->IsTestAds());
    EXPECT_EQ(general->AdCoolDown(), 2.5f);
    EXPECT_EQ(general->AdmobSettings().Keys(), (Ads::AdmobKeys{"b", "i", "r", "n", ""}));
    EXPECT_EQ(general->AdmobSettings().NativePoolSize(), 3);
    EXPECT_EQ(general->AdmobSettings().NativeDisablerLayer(), 0xFFFFFFFFu);
    EXPECT_EQ(general->VantorAdsSettings().GameId(), "5501234");
    EXPECT_EQ(general->ApplovinSettings().SdkKey(), "k");
    EXPECT_EQ(general->ApplovinSettings().AppOpenAdUnitId(), "4");
    // Compares pointers, not contents: asking the same loader for the path again must return the
    // object that the general settings already hold.
    EXPECT_EQ(loader.LoadAdmobParameters("ads/Admob.json"), general->AdmobSettingsAsset());
}

TEST_F(AdSettingsLoaderTest, WhatAFileLeavesOutTakesItsDefault) {
    Write("ads/Admob.json", R"({"Keys": {"BannerAdId": "b"}})");
    // One network is null and another is missing altogether; both must end up as settings with
    // empty values.
    Write("ads/General.json", R"({"AdmobSettings": "ads/Admob.json", "VantorAdsSettings": null})");
    auto general = AdSettingsLoader(folder.path()).LoadGeneralAdSettings("ads/General.json");
    EXPECT_FALSE(general->IsTestAds());
    EXPECT_EQ(general->AdCoolDown(), 5.0f);
    EXPECT_EQ(general->AdmobSettings().Keys(), (Ads::AdmobKeys{"b", "", "", "", ""}));
    EXPECT_EQ(general->AdmobSettings().NativePoolSize(), 0);
    EXPECT_EQ(general->VantorAdsSettings().GameId(), "");
    EXPECT_EQ(general->ApplovinSettings().SdkKey(), "");
}

TEST_F(AdSettingsLoaderTest, ABadValueIsRefusedWithTheFileItsPathAndWhatWasExpected) {
    // Faults in files that are themselves correct JSON. The cases below reach them through a
    // general file, so the message names both files and the property that links them.
    Write("ads/Admob.json", R"({"NativePoolSize": -1})");
    Write("ads/AdmobKeys.json", R"({"Keys": {"BannerAdId": 7}})");
    Write("ads/Vantor.json", R"({"GameId": "1", "Placement": "x"})");
    // Maps the text of a general file to the beginning of its refusal. In {"AdCoolDown": 5,} the
    // comma is character 17, so the parser stops at the brace in column 18.
    const std::map<std::string, std::string> cases = {
        {R"({"AdCoolDown": "5"})", "ads/GeneralAdSettings.json: /AdCoolDown: expected a number"},
        {R"({"IsTestAds": 1})", "ads/GeneralAdSettings.json: /IsTestAds: expected a boolean"},
        {R"({"AdCooldown": 5})",
         "ads/GeneralAdSettings.json: /AdCooldown: unknown property; expected one of IsTestAds, AdCoolDown, "
         "ApplovinSettings, AdmobSettings, VantorAdsSettings"},
        {R"([5])", "ads/GeneralAdSettings.json: /: expected an object"},
        {R"({"AdCoolDown": 5,})", "ads/GeneralAdSettings.json: parse error at line 1, column 18"},
        // A number too large for a double is the file's fault as well.
        {R"({"AdCoolDown": 1e400})", "ads/GeneralAdSettings.json: number overflow parsing '1e400'"},
        {R"({"AdmobSettings": 3})", "ads/GeneralAdSettings.json: /AdmobSettings: expected the path of an asset file"},
        {R"({"AdmobSettings": "ads/Admob.json"})",
         "ads/GeneralAdSettings.json: /AdmobSettings: ads/Admob.json: /NativePoolSize: expected an integer from 0 "
         "to 2147483647"},
        {R"({"AdmobSettings": "ads/AdmobKeys.json"})",
         "ads/GeneralAdSettings.json: /AdmobSettings: ads/AdmobKeys.json: /Keys/BannerAdId: expected a string"},
        {R"({"VantorAdsSettings": "ads/Vantor.json"})",
         "ads/GeneralAdSettings.json: /VantorAdsSettings: ads/Vantor.json: /Placement: unknown property; expected "
         "one of GameId"},
        {R"({"VantorAdsSettings": "ads/Missing.json"})",
         "ads/GeneralAdSettings.json: /VantorAdsSettings: ads/Missing.json: cannot read the file"},
        {R"({"ApplovinSettings": "../secrets.json"})",
         "ads/GeneralAdSettings.json: /ApplovinSettings: asset path \"../secrets.json\": the path must not leave "
         "its folder"},
    };
    for (const auto& [text, message] : cases) {
        const std::string refusal = RefusalOf(text);
        // Only the beginning is compared, which leaves the rest of a parser's message open. A file
        // that loads gives an empty refusal and fails here too.
        EXPECT_EQ(refusal.substr(0, message.size()), message) << text << "\n  gave: " << refusal;
    }
}

TEST_F(AdSettingsLoaderTest, ACoolDownOutOfRangeIsClampedWithAWarning) {
    struct Case {
        const char* value;
        float coolDown;
        const char* warning;
    };
    // The third value lies between 2^21 and 2^22, where floats are 0.25 apart, so 2147483.5 is
    // held exactly and can be compared for equality.
    const Case cases[] = {
        {"0", 0.0f, nullptr},
        {"-3", 0.0f, "ads/GeneralAdSettings.json: /AdCoolDown: -3 s is below 0; using 0 s"},
        {"2147483.5", 2147483.5f, nullptr},
        {"1e7", Ads::GeneralAdSettings::kLongestAdCoolDown,
         "ads/GeneralAdSettings.json: /AdCoolDown: 10000000 s is longer than a cool-down can be"},
    };
    for (const Case& c : cases) {
        // The capture lasts for the whole test, so without this a warning from an earlier case
        // would spoil the count of zero.
        log->Clear();
        // The value is inserted without quotes, so 1e7 reaches the parser as a number and the
        // warning prints it as 10000000.
        Write("ads/GeneralAdSettings.json", std::string(R"({"AdCoolDown": )") + c.value + "}");
        // A new loader for each case, so nothing kept from the previous file of the same name can
        // be returned.
        auto general = AdSettingsLoader(folder.path()).LoadGeneralAdSettings("ads/GeneralAdSettings.json");
        EXPECT_EQ(general->AdCoolDown(), c.coolDown) << c.value;
        if (c.warning) {
            EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, c.warning)) << c.value;
        } else {
            EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 0u) << c.value;
        }
    }
}

// Pins the identifiers to literals. The unit test for test ads compares with TestKeys() itself, so
// a changed identifier would go unnoticed there.
TEST(AdmobKeysTest, TestKeysAreNetworkAsPublishedTestIdentifiers) {
    const Ads::AdmobKeys& keys = Ads::AdmobKeys::TestKeys();
    EXPECT_EQ(keys.BannerAdId, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(keys.InterstitialAdId, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(keys.RewardedAdId, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(keys.NativeAdId, "ca-app-pub-3940256099942544/2247696110");
    EXPECT_EQ(keys.AppOpenAdId, "ca-app-pub-3940256099942544/9257395921");
}

// What the scene loader offers a field while it reads a scene file.
class FakeLoadContext final : public Engine::LoadContext {
public:
    explicit FakeLoadContext(std::filesystem::path assets) : _assets(std::move(assets)) {}

    // Has to leave by an exception, as callers rely on it never returning. The prefix stands in
    // front of the settings file's own message, which the last test checks.
    [[noreturn]] void Fail(const std::string& expected) const override {
        throw std::runtime_error("scene.json: " + CurrentPath() + ": expected " + expected);
    }
    [[noreturn]] void FailAt(const std::string& jsonPath, const std::string& message) const override {
        throw std::runtime_error("scene.json: " + jsonPath + ": " + message);
    }
    // A fixed path, since PushPath and PopPath do nothing here; the expected message of the last
    // test contains it.
    std::string CurrentPath() const override { return "/objects/0/components/0/_adSettings"; }
    void PushPath(std::string) override {}
    void PopPath() override {}
    // Runs the fixup at once, as there are no further objects to wait for.
    void ResolveLater(std::function<void()> fixup) override { fixup(); }
    Engine::GameObject* FindObject(const std::string&) const override { return nullptr; }
    std::string AssetFile(const std::string& relativePath) const override { return (_assets / relativePath).string(); }
    // Keeps the first result for a key and hands out the same pointer afterwards. The type is
    // erased, so a key must always be used for one type only.
    std::shared_ptr<void> GetOrLoadAsset(const std::string& key,
                                         const std::function<std::shared_ptr<void>()>& load) override {
        auto& slot = _assets_loaded[key];
        // If load throws or gives null, the slot stays empty and the next request for the key
        // tries again.
        if (!slot) slot = load();
        return slot;
    }

private:
    std::filesystem::path _assets;
    std::map<std::string, std::shared_ptr<void>> _assets_loaded;
};

TEST_F(AdSettingsLoaderTest, ASceneFieldNamesTheSettingsByPathAndSharesTheAsset) {
    using Traits = Engine::FieldTraits<std::shared_ptr<const Ads::GeneralAdSettings>>;
    Write("ads/GeneralAdSettings.json", R"({"AdCoolDown": 7})");
    FakeLoadContext context(folder.path());
    std::shared_ptr<const Ads::GeneralAdSettings> a, b;
    Traits::Load("ads/GeneralAdSettings.json", a, context);
    Traits::Load("ads/GeneralAdSettings.json", b, context);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->AdCoolDown(), 7.0f);
    // Equal pointers: the second field shares the first one's object instead of reading the file
    // again.
    EXPECT_EQ(a, b);

    Write("ads/Bad.json", R"({"AdCoolDown": true})");
    try {
        // The failure must come out as the context's exception, with the scene file and field path
        // first, then the settings file and its property.
        Traits::Load("ads/Bad.json", a, context);
        FAIL() << "a bad settings file must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "scene.json: /objects/0/components/0/_adSettings: ads/Bad.json: /AdCoolDown: expected a number");
    }
    // A number is not a path, so it is refused before there is a file to open.
    EXPECT_THROW(Traits::Load(5, a, context), std::runtime_error);
}

}  // namespace
