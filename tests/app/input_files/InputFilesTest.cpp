// Every JSON input file is read through the one bounded reader: a file larger than its
// reader's cap is refused before it is read, and a key given twice is refused with the
// file's name and the key's place, whichever file it is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/addons/AddonManifest.h"
#include "app/ads/settings/AdAssetReader.h"
#include "app/page_framework/RegisterPageFrameworkComponents.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "sdk/consent/ConsentStandIn.h"
#include "sdk/standin/AdsProfile.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

// What reading the file at `assets/<relative>` refused, or "" when it was read.
using Refusal =
    std::function<std::string(Testing::TestHost& host, const fs::path& assets, const std::string& relative)>;

std::string Animation(Testing::TestHost& host, const fs::path& assets, const std::string& relative) {
    Engine::ComponentRegistry registry;
    Engine::RegisterEngineComponents(registry);
    UI::RegisterPageFrameworkComponents(registry);
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Page"}, {"components", {{{"type", "SimplePageAnimator"}, {"animations", relative}}}}}}}};
    try {
        Engine::SceneLoader(host.scene(), assets, registry).LoadText("scene.json", scene.dump());
    } catch (const Engine::Exception& e) {
        return e.what();
    }
    return "";
}

std::string AdSettings(Testing::TestHost&, const fs::path& assets, const std::string& relative) {
    try {
        Ads::AdAssetReader::Open(assets / relative, relative);
    } catch (const Engine::Exception& e) {
        return e.what();
    }
    return "";
}

std::string Profile(Testing::TestHost&, const fs::path& assets, const std::string& relative) {
    try {
        StandIns::AdsProfile::Load(assets / relative);
    } catch (const Engine::Exception& e) {
        return e.what();
    }
    return "";
}

// The stand-in asks again when its stored answer is refused, and says why in the log.
std::string ConsentAnswer(Testing::TestHost& host, const fs::path& assets, const std::string& relative) {
    const Consent::ConsentStandIn standIn({}, host.host(), assets / relative);
    if (standIn.StoredAnswer()) return "";
    const auto entries = host.log().Entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->text.find("stored answer") != std::string::npos) return entry->text;
    }
    return "refused without a word";
}

// A manifest that is refused is dropped with a warning: the add-ons are fetched again.
std::string Manifest(Testing::TestHost& host, const fs::path& assets, const std::string& relative) {
    const AddonManifest manifest((assets / relative).parent_path());
    const auto entries = host.log().Entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->text.find("AddonManifest") != std::string::npos) return entry->text;
    }
    return "";
}

struct InputFileCase {
    const char* file;
    const char* relative;
    Refusal read;
};

const InputFileCase kCases[] = {
    {"an animation", "animations/page.json", Animation},
    {"ad settings", "ads/GeneralAdSettings.json", AdSettings},
    {"the ads profile", "profile.json", Profile},
    {"the consent stand-in's answer", "consent.json", ConsentAnswer},
    {"the add-ons' manifest", "addons/addons-manifest.json", Manifest},
};

TEST(InputFilesTest, ARepeatedKeyIsRefusedWithItsPlaceAndAHugeFileByItsCap) {
    for (const InputFileCase& c : kCases) {
        SCOPED_TRACE(c.file);
        Testing::TestHost host;
        Testing::TemporaryFolder assets;
        const fs::path file = assets.path() / c.relative;
        fs::create_directories(file.parent_path());

        std::ofstream(file) << R"({"consent": {"form": "required", "form": "error"}})";
        const std::string repeated = c.read(host, assets.path(), c.relative);
        EXPECT_NE(repeated.find("/consent/form: the key is given twice"), std::string::npos) << repeated;
        EXPECT_NE(repeated.find(c.relative), std::string::npos) << repeated;

        // A sparse file: the cap refuses it by its size, before a byte is read.
        fs::resize_file(file, 100 * 1024 * 1024);
        const std::string huge = c.read(host, assets.path(), c.relative);
        EXPECT_NE(huge.find("larger than the"), std::string::npos) << huge;
    }
}

}  // namespace
