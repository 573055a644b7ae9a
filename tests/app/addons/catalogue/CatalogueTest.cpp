/*
 * Checks which catalogue files are accepted, how a refusal names the fault, and which accepted
 * records draw warnings. Most tests take GoodRecord, change one thing, and pass the result through
 * RefusalOf, which writes a real file and returns the refusal's text. SceneWithFiller covers the
 * other way in, where a scene's AddonDataFiller component loads the records from the bundled
 * catalogue, a replacement file or the scene itself. The replacement is a setting shared by the
 * whole process, so it has to be cleared after use. The bundled catalogue and its sample folders
 * are tested as data too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueException.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/authoring/LocalizedTextsFromFile.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Addons::Catalogue;
using Localization::LanguageCode;
using nlohmann::json;

// The assets of the source tree. The pictures named by the test records are looked up here even
// when the catalogue itself lies in a temporary folder.
const fs::path kAssets = fs::path(AC_SOURCE_DIR) / "assets";

// A record that passes, with pictures of the bundled samples.
json GoodRecord() {
    // Each call parses a new record, so a test may change its copy freely. The record must stay
    // valid as it stands, or a case that breaks one field could be refused for another.
    return json::parse(R"({
      "AddonName": [{"Language": 10, "Item": "Castle"}, {"Language": 30, "Item": "Замок"}],
      "ModMainImage": "addons/castle/1.png",
      "LocalizedDescriptions": [{"Language": 10, "Item": "A castle."}],
      "Images": ["addons/castle/1.png", "addons/castle/2.png"],
      "SupportedVersions": "1.20",
      "RewardAdType": 1,
      "ModFileName": "castle.mcaddon",
      "FileSize": "12.5",
      "IsLoadFromServer": false,
      "ServerPathToMod": ""
    })");
}

// Returns the refusal's message, or a fixed word when the file is read, so that a failed
// comparison prints the reason. Other exception types are not caught here and fail the calling
// test.
std::string RefusalOf(const json& catalogue) {
    Testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "catalogue.json";
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before it is read.
    std::ofstream(file) << catalogue.dump();
    try {
        Catalogue::ReadFile(file, "catalogue.json", kAssets);
    } catch (const Addons::CatalogueException& e) {
        return e.what();
    }
    return "<accepted>";
}

TEST(CatalogueTest, TheBundledCatalogueHasPackagedAndServedAddonsInFiveLanguages) {
    // The capture has to start before the catalogue is read, because reading is what logs the
    // warnings counted at the end.
    Testing::LogCapture log;
    const auto records = Catalogue::ReadFile(kAssets / "catalogue.json", "catalogue.json", kAssets);
    ASSERT_GE(records.size(), 8u);
    const std::set<LanguageCode> five = {LanguageCode::English, LanguageCode::Russian, LanguageCode::Indonesian,
                                         LanguageCode::Portuguese, LanguageCode::Spanish};
    std::set<std::string> storedNames;
    int packaged = 0;
    int served = 0;
    for (const auto& record : records) {
        std::set<LanguageCode> names;
        std::set<LanguageCode> descriptions;
        for (const auto& t : record->AddonName) names.insert(t.Language);
        for (const auto& t : record->LocalizedDescriptions) descriptions.insert(t.Language);
        EXPECT_EQ(names, five) << record->AddonName.front().Item;
        EXPECT_EQ(descriptions, five) << record->AddonName.front().Item;
        EXPECT_GT(record->ModMainImage->rect().width, 0);
        EXPECT_FALSE(record->Images.empty());
        // A served add-on is stored under the last part of its address, a packaged one under its
        // file name. Both kinds go into one set, since a served and a packaged add-on can collide
        // as well as two of a kind.
        const std::string stored =
            record->IsLoadFromServer ? AddonFileName::LastPathSegment(record->ServerPathToMod) : record->ModFileName;
        EXPECT_TRUE(storedNames.insert(stored).second) << "two add-ons would share the stored file " << stored;
        if (record->IsLoadFromServer) {
            ++served;
            // The samples are served from this same machine, so trying them needs no outside host.
            EXPECT_TRUE(record->ServerPathToMod.starts_with("http://127.0.0.1:8765/")) << record->ServerPathToMod;
        } else {
            ++packaged;
        }
    }
    EXPECT_GE(packaged, 1);
    EXPECT_GE(served, 1);
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 0u);
}

// The texts files of the sample folders are what the authoring tool reads; they must
// say what the catalogue says.
TEST(CatalogueTest, TheSampleTextsFilesMatchTheCatalogue) {
    using EditorScripts::AddonPageScripts::LocalizedTextsFromFile;
    const auto records = Catalogue::ReadFile(kAssets / "catalogue.json", "catalogue.json", kAssets);
    for (const auto& record : records) {
        const std::string stored =
            record->IsLoadFromServer ? AddonFileName::LastPathSegment(record->ServerPathToMod) : record->ModFileName;
        // The folder's name is the stored name up to its first dot: "castle.mcaddon" belongs to
        // the folder "castle".
        const fs::path folder = kAssets / "addons" / stored.substr(0, stored.find('.'));
        ASSERT_TRUE(fs::is_directory(folder / "pack")) << folder;
        const auto texts = LocalizedTextsFromFile::GetByLanguage(folder / "texts.txt");
        EXPECT_EQ(LocalizedTextsFromFile::GetModName(texts), record->AddonName) << folder;
        EXPECT_EQ(LocalizedTextsFromFile::GetDescription(texts), record->LocalizedDescriptions) << folder;
    }
}

TEST(CatalogueTest, AGoodRecordIsReadAsWritten) {
    Testing::TemporaryFolder folder;
    json record = GoodRecord();
    record.erase("SupportedVersions");  // optional
    record["Added"] = "2024-02-29";     // optional, a leap day
    // The inner braces make a list of one record, and the outer ones an object with the key
    // "addons".
    std::ofstream(folder.path() / "c.json") << json{{"addons", {record}}}.dump();
    const auto records = Catalogue::ReadFile(folder.path() / "c.json", "c.json", kAssets);
    ASSERT_EQ(records.size(), 1u);
    const Addons::AddonPageData& data = *records[0];
    EXPECT_EQ(data.AddonName.size(), 2u);
    EXPECT_EQ(data.AddonName[1].Item, "Замок");
    EXPECT_EQ(data.Images.size(), 2u);
    // The card's picture is read for its size; its card loads the pixels while it shows them.
    EXPECT_EQ(data.ModMainImage->texture()->source(), data.Images[0]->texture()->source());
    EXPECT_EQ(data.ModMainImage->rect(), data.Images[0]->rect());
    // A key left out reads as an empty text, not as a refusal.
    EXPECT_EQ(data.SupportedVersions, "");
    EXPECT_EQ(data.RewardAdType, Addons::RewardAdType::RewardAd);
    EXPECT_EQ(data.ModFileName, "castle.mcaddon");
    EXPECT_EQ(data.FileSize, "12.5");
    EXPECT_EQ(data.Added, "2024-02-29");
}

// Each case spoils one good record and names the words the refusal must contain. The path in them
// leads to the faulty field, down to the index within a list, as in /addons/1/Images/1 for the
// second picture of the second record.
TEST(CatalogueTest, ARecordThatBreaksTheFormatIsRefusedWithFileRecordAndField) {
    // The change is made in place on a fresh good record. The message may be a part of the whole
    // refusal, so a case can leave out the file name or the end of the sentence.
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* message;
    };
    // Texts with a NUL are built with an explicit length, as in std::string("1\0", 2); without it
    // the text would end before the NUL and the case would test a valid value.
    const std::vector<Case> cases = {
        {"size as a number", [](json& r) { r["FileSize"] = 12.5; },
         "catalogue.json: /addons/1/FileSize: expected a string"},
        {"no size", [](json& r) { r.erase("FileSize"); },
         "catalogue.json: /addons/1/FileSize: missing; expected a string"},
        {"misspelt key", [](json& r) { r["FileSzie"] = "1"; }, "/addons/1/FileSzie: unknown key"},
        {"ad step 2", [](json& r) { r["RewardAdType"] = 2; },
         "/addons/1/RewardAdType: expected 0 (InterAd) or 1 (RewardAd)"},
        {"language twice", [](json& r) { r["AddonName"][1]["Language"] = 10; },
         "/addons/1/AddonName/1/Language: language 10 has a text already"},
        {"unknown language", [](json& r) { r["LocalizedDescriptions"][0]["Language"] = 11; },
         "/addons/1/LocalizedDescriptions/0/Language: expected a known language code"},
        {"no name", [](json& r) { r["AddonName"] = json::array(); }, "/addons/1/AddonName: expected at least one name"},
        {"no pictures", [](json& r) { r["Images"] = json::array(); },
         "/addons/1/Images: expected a list of at least one picture"},
        {"missing picture", [](json& r) { r["Images"][1] = "addons/castle/99.png"; },
         "/addons/1/Images/1: missing asset \"addons/castle/99.png\""},
        {"picture outside the assets", [](json& r) { r["ModMainImage"] = "../secret.png"; },
         "/addons/1/ModMainImage: asset path"},
        {"packaged without file", [](json& r) { r.erase("ModFileName"); }, "/addons/1/ModFileName: missing"},
        {"file in a folder", [](json& r) { r["ModFileName"] = "mods/castle.mcaddon"; },
         "/addons/1/ModFileName: expected one file name"},
        {"file name ..", [](json& r) { r["ModFileName"] = ".."; }, "/addons/1/ModFileName: expected one file name"},
        {"name turned around", [](json& r) { r["ModFileName"] = "castle\u202Eelif.mcaddon"; },
         "/addons/1/ModFileName: expected one file name"},
        {"name with an isolate", [](json& r) { r["ModFileName"] = "castle\u2067.mcaddon"; },
         "/addons/1/ModFileName: expected one file name"},
        {"name with a zero-width space", [](json& r) { r["ModFileName"] = "cas\u200Btle.mcaddon"; },
         "/addons/1/ModFileName: expected one file name"},
        {"name with a trailing space", [](json& r) { r["ModFileName"] = "castle.mcaddon "; },
         "/addons/1/ModFileName: expected one file name"},
        {"name with a trailing dot", [](json& r) { r["ModFileName"] = "castle.mcaddon."; },
         "/addons/1/ModFileName: expected one file name"},
        {"served name turned around",
         [](json& r) {
             // With the flag set, the name is taken from the address, so the file name rules apply
             // to its last part. U+202E shows what follows it from right to left: this name would
             // be displayed as "castleexe.mcaddon" though it ends in ".exe".
             r["IsLoadFromServer"] = true;
             r["ServerPathToMod"] = "http://127.0.0.1:8765/mods/castle\u202Enoddacm.exe";
         },
         "/addons/1/ServerPathToMod: expected an address whose path ends in one file name"},
        {"served name with a word joiner",
         [](json& r) {
             // U+2060 has no width, so this name looks the same as "castle.mcaddon" while being a
             // different one.
             r["IsLoadFromServer"] = true;
             r["ServerPathToMod"] = "http://127.0.0.1:8765/mods/castle\u2060.mcaddon";
         },
         "/addons/1/ServerPathToMod: expected an address whose path ends in one file name"},
        {"server without address", [](json& r) { r["IsLoadFromServer"] = true; },
         "/addons/1/ServerPathToMod: expected an http"},
        {"server address of a folder",
         [](json& r) {
             // The path ends in a slash, which leaves an empty last part and so no name to store
             // the file under.
             r["IsLoadFromServer"] = true;
             r["ServerPathToMod"] = "http://127.0.0.1:8765/mods/";
         },
         "/addons/1/ServerPathToMod: expected an address whose path ends in one file name"},
        {"server address that is no web address",
         [](json& r) {
             r["IsLoadFromServer"] = true;
             r["ServerPathToMod"] = "/etc/passwd";
         },
         "/addons/1/ServerPathToMod: expected an http:// or https:// address"},
        {"flag as text", [](json& r) { r["IsLoadFromServer"] = "no"; },
         "/addons/1/IsLoadFromServer: expected a boolean"},
        {"NUL in the size", [](json& r) { r["FileSize"] = std::string("1\0", 2); },
         "/addons/1/FileSize: expected a text without NUL characters"},
        {"NUL in a name", [](json& r) { r["AddonName"][0]["Item"] = std::string("Cas\0tle", 7); },
         "/addons/1/AddonName/0/Item: expected a text without NUL characters"},
        {"NUL in the versions", [](json& r) { r["SupportedVersions"] = std::string("1.2\0", 4); },
         "/addons/1/SupportedVersions: expected a text without NUL"},
        {"added as a number", [](json& r) { r["Added"] = 20261130; }, "/addons/1/Added: expected a string"},
        {"added as a time", [](json& r) { r["Added"] = "2026-11-30T10:00:00Z"; },
         "/addons/1/Added: expected the day the add-on was added, an ISO 8601 date"},
        {"added on 30 February", [](json& r) { r["Added"] = "2026-02-30"; }, "/addons/1/Added: expected the day"},
        {"added in month 13", [](json& r) { r["Added"] = "2026-13-01"; }, "/addons/1/Added: expected the day"},
        {"added without dashes", [](json& r) { r["Added"] = "20261130"; }, "/addons/1/Added: expected the day"},
    };
    for (const Case& c : cases) {
        json bad = GoodRecord();
        c.change(bad);
        // The bad record comes second, after a good one, so the 1 in the expected paths shows that
        // the index is counted and not fixed at 0.
        const std::string refusal = RefusalOf(json{{"addons", {GoodRecord(), bad}}});
        EXPECT_NE(refusal.find(c.message), std::string::npos) << c.what << ": " << refusal;
    }
    // The top of the file is checked as strictly as a record: an unknown key is refused, and so is
    // a file whose top is a list. The path to the top itself is a single slash.
    EXPECT_NE(RefusalOf(json{{"records", json::array()}}).find("catalogue.json: /records: unknown key"),
              std::string::npos);
    EXPECT_NE(RefusalOf(json::array()).find("catalogue.json: /: expected an object"), std::string::npos);
    // The pictures' digests of a served catalogue: a map of SHA-256s, or nothing.
    const std::string digest(64, 'a');
    EXPECT_EQ(RefusalOf(json{{"addons", {GoodRecord()}}, {"PictureSha256", {{"addons/castle/1.png", digest}}}}),
              "<accepted>");
    // The picture's path stands in the message as it is written in the map, with its slashes
    // unescaped.
    EXPECT_NE(RefusalOf(json{{"addons", {GoodRecord()}}, {"PictureSha256", {{"addons/castle/1.png", "abc"}}}})
                  .find("/PictureSha256/addons/castle/1.png: expected a SHA-256 in 64 hex digits"),
              std::string::npos);
    EXPECT_EQ(RefusalOf(json{{"addons", {GoodRecord()}},
                             {"Mirrors", {"https://mirror.example/addons/", "http://127.0.0.1:8081/"}}}),
              "<accepted>");
    // In turn: a text in place of a list, no slash at the end, another scheme, a slash that
    // belongs to a query, a user name, a space, a line break, a number, and 17 addresses of good
    // form, refused for their count. Braces around one value make a list of one, while parentheses
    // keep the bare value.
    for (const json& mirrors :
         {json("https://mirror.example/"), json{"https://mirror.example/a"}, json{"ftp://mirror.example/"},
          json{"https://mirror.example/?x=/"}, json{"https://user@mirror.example/"},
          json{"https://mirror.example/a b/"}, json{"https://mirror.example/\r\n/"}, json{1},
          json(std::vector<std::string>(17, "https://m/"))}) {
        EXPECT_NE(RefusalOf(json{{"addons", {GoodRecord()}}, {"Mirrors", mirrors}}).find("/Mirrors"), std::string::npos)
            << mirrors.dump();
    }
    EXPECT_NE(RefusalOf(json{{"addons", {GoodRecord()}}, {"PictureSha256", json::array()}})
                  .find("/PictureSha256: expected an object"),
              std::string::npos);
}

// The file name is required of packaged records. Here it is missing and the address provides the
// name, with a query after it that does not spoil it.
TEST(CatalogueTest, AServerRecordNeedsNoFileNameAndKeepsItsAddress) {
    json record = GoodRecord();
    record.erase("ModFileName");
    record["IsLoadFromServer"] = true;
    record["ServerPathToMod"] = "https://example.com/mods/castle.mcaddon?v=2";
    EXPECT_EQ(RefusalOf(json{{"addons", {record}}}), "<accepted>");
    // Schemes are read without regard to case, as the transfer reads them.
    for (const char* address : {"HTTPS://example.com/castle.mcaddon", "Http://example.com/castle.mcaddon"}) {
        record["ServerPathToMod"] = address;
        EXPECT_EQ(RefusalOf(json{{"addons", {record}}}), "<accepted>") << address;
    }
}

// The scene names the bundled catalogue; --catalogue FILE replaces it, with the
// pictures still taken from the assets folder, and a bad replacement names its own path.
struct SceneWithFiller {
    Testing::TestHost host;
    Engine::ComponentRegistry registry;
    // Numbers the objects. Each load adds one to the same scene, and a name used twice would let
    // Find return the filler of an earlier load.
    int loads = 0;

    SceneWithFiller() {
        // The loader finds component types by name in this registry, so the filler must be
        // registered before the first load.
        Engine::RegisterEngineComponents(registry);
        registry.Register<Addons::AddonDataFiller>();
    }
    // The replacement file is a static setting that outlives the world. Clearing it here, and not
    // at the end of a test, also covers a test that stops early, so the next one reads the bundled
    // catalogue again.
    ~SceneWithFiller() { Catalogue::SetCatalogueFile({}); }

    // The field is either a text, which names a catalogue file, or a list of records written in
    // place. The component belongs to the scene, so the reference must not be kept beyond the
    // world.
    const Addons::AddonDataFiller& Load(const json& fillerField) {
        const std::string name = "AddonsList" + std::to_string(++loads);
        json scene = {{"objects",
                       {{{"name", name},
                         {"transform", json::object()},
                         {"components", {{{"type", "AddonDataFiller"}, {"AddonsPageData", fillerField}}}}}}}};
        Engine::SceneLoader loader(host.scene(), kAssets, registry);
        loader.LoadText("scene.json", scene.dump());
        return *host.scene().Find(name)->GetComponent<Addons::AddonDataFiller>();
    }
};

TEST(CatalogueTest, TheSceneReadsItsCatalogueOrTheReplacementFile) {
    SceneWithFiller world;
    // No replacement is set yet, so the name in the scene leads to the bundled catalogue.
    EXPECT_GE(world.Load("catalogue.json").AddonsPageData.size(), 8u);

    const fs::path replacement = world.host.dataFolder() / "mine.json";
    std::ofstream(replacement) << json{{"addons", {GoodRecord()}}}.dump();
    // The scene goes on naming catalogue.json, and the single record that comes back proves that
    // the other file was read. Its pictures are still found, although the data folder that holds
    // the file has none of them.
    Catalogue::SetCatalogueFile(replacement);
    const auto& filler = world.Load("catalogue.json");
    ASSERT_EQ(filler.AddonsPageData.size(), 1u);
    EXPECT_EQ(filler.AddonsPageData[0]->AddonName[0].Item, "Castle");

    json bad = GoodRecord();
    bad["FileSize"] = 3;
    // The same path is written again without another call to SetCatalogueFile: the setting holds
    // the path, and the file is read anew on each load.
    std::ofstream(replacement) << json{{"addons", {bad}}}.dump();
    try {
        world.Load("catalogue.json");
        FAIL() << "a bad replacement catalogue was accepted";
    } catch (const Engine::SceneLoadException& e) {
        // The whole message is compared. It starts with the replacement's full path, not with the
        // name the scene gives, so the user is led to the file that needs the change.
        EXPECT_EQ(std::string(e.what()), replacement.string() + ": /addons/0/FileSize: expected a string");
    }
}

// Neither units, signs, a decimal comma nor an empty text matter here, so code that needs a number
// of bytes cannot take it from this field. What is refused is a value that is no text or holds a
// NUL, as the cases above show.
TEST(CatalogueTest, SizesAreDisplayTextAndNeverParsed) {
    for (const char* size : {"", "0", "12.5", "0,3", "123456789012", "12.5 MB", "<1", "0.013", "-5", "about 3"}) {
        json record = GoodRecord();
        record["FileSize"] = size;
        EXPECT_EQ(RefusalOf(json{{"addons", {record}}}), "<accepted>") << size;
    }
}

TEST(CatalogueTest, ARefusalOfTheJsonItselfNamesTheCatalogueFile) {
    Testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "catalogue.json";
    // Takes raw text, because a json value can hold neither a key given twice nor a number too
    // large for a double. Each call overwrites the same file.
    auto refusal = [&](const std::string& text) {
        std::ofstream(file) << text;
        try {
            Catalogue::ReadFile(file, "catalogue.json", kAssets);
        } catch (const Addons::CatalogueException& e) {
            return std::string(e.what());
        }
        return std::string("<accepted>");
    };
    std::string record = GoodRecord().dump();
    EXPECT_EQ(refusal(R"({"addons": [], "addons": [)" + record + "]}"),
              "catalogue.json: /addons: the key is given twice");
    // Cuts off the closing brace and adds a second FileSize before closing the record again. It is
    // placed after a good record, so the path must say 1.
    const std::string twiceInARecord = record.substr(0, record.size() - 1) + R"(, "FileSize": "3"})";
    EXPECT_EQ(refusal(R"({"addons": [)" + record + "," + twiceInARecord + "]}"),
              "catalogue.json: /addons/1/FileSize: the key is given twice");
    // The compact dump puts no space after the colon, so this text is found as written. It is 16
    // characters long, and all of them are replaced. 1e400 lies beyond the largest double, about
    // 1.8e308, so the JSON parser itself refuses it before a field is checked.
    const auto at = record.find("\"RewardAdType\":1");
    ASSERT_NE(at, std::string::npos);
    record.replace(at, 16, "\"RewardAdType\":1e400");
    EXPECT_EQ(refusal(R"({"addons": [)" + record + "]}"), "catalogue.json: number overflow parsing '1e400'");

    // Read for a scene, the refusal names the catalogue file, not the scene file.
    SceneWithFiller world;
    // The file still holds the text of the last refusal above, the one with 1e400.
    Catalogue::SetCatalogueFile(file);
    try {
        world.Load("catalogue.json");
        ADD_FAILURE() << "accepted";
    } catch (const Engine::SceneLoadException& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": number overflow parsing '1e400'");
    }
}

TEST(CatalogueTest, RecordsThatLookAlikeOrShareAFileAreWarnedAbout) {
    Testing::LogCapture log;
    // The second record shares both names with the first but has its own file; the third has its
    // own name but shares the file. That makes three warnings: one for each of the two names and
    // one for the file.
    json second = GoodRecord();
    second["ModFileName"] = "other.mcaddon";
    json third = GoodRecord();
    third["AddonName"] = json::parse(R"([{"Language": 10, "Item": "Other"}])");
    // A last record that the file's fast path leaves to the general reader, which
    // reads the whole file again: the words come once all the same.
    json sprite = GoodRecord();
    sprite["AddonName"] = json::parse(R"([{"Language": 10, "Item": "Sprite"}])");
    sprite["ModFileName"] = "sprite.mcaddon";
    sprite["Images"][1] = {{"texture", "addons/castle/2.png"}};
    for (const json& addons : {json{GoodRecord(), second, third}, json{GoodRecord(), second, third, sprite}}) {
        // The counts are exact, so the warnings of the shorter list must be gone before the longer
        // one is read.
        log->Clear();
        EXPECT_EQ(RefusalOf(json{{"addons", addons}}), "<accepted>");
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                                  "catalogue record /addons/1 has the name \"Castle\" of record /addons/0"));
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                                  "catalogue records /addons/0 and /addons/2 are both stored as \"castle.mcaddon\""));
        EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 3u) << addons.size() << " records";  // and "Замок"
    }
}

// Far apart in a long list: each warning names the first record, and records that
// differ draw none.
TEST(CatalogueTest, LookAlikesFarApartInALongListAreWarnedAboutOnce) {
    Testing::LogCapture log;
    json addons = json::array();
    for (int i = 0; i < 5000; ++i) {
        // Both names and the file carry the number, so no two records are alike until the changes
        // below.
        json record = GoodRecord();
        record["AddonName"][0]["Item"] = "Castle " + std::to_string(i);
        record["AddonName"][1]["Item"] = "Замок " + std::to_string(i);
        record["ModFileName"] = "castle" + std::to_string(i) + ".mcaddon";
        addons.push_back(record);
    }
    // Record 17 already has this name in the same language, so this is the first of the two
    // expected warnings.
    addons[4321]["AddonName"][0]["Item"] = "Castle 17";
    addons[4000]["AddonName"][0]["Item"] = "Замок 3";  // the same text in another language is another name
    addons[4999]["IsLoadFromServer"] = true;
    // The stored name leaves out the query, so this served record shares "castle12.mcaddon" with
    // packaged record 12. The two kinds are compared with each other.
    addons[4999]["ServerPathToMod"] = "https://host/mods/castle12.mcaddon?v=2";
    addons[4999].erase("ModFileName");
    EXPECT_EQ(RefusalOf(json{{"addons", addons}}), "<accepted>");
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "catalogue record /addons/4321 has the name \"Castle 17\" of record /addons/17"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "catalogue records /addons/12 and /addons/4999 are both stored as \"castle12.mcaddon\""));
    // The exact count also proves that the name moved to another language drew no warning and that
    // neither pair was reported twice.
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 2u);
}

TEST(CatalogueTest, RecordsMayBeWrittenInTheSceneFile) {
    SceneWithFiller world;
    // The two records are identical, yet both are kept: looking alike is a matter for a warning,
    // not a refusal.
    EXPECT_EQ(world.Load(json::array({GoodRecord(), GoodRecord()})).AddonsPageData.size(), 2u);
    json bad = GoodRecord();
    bad["Images"] = "addons/castle/1.png";
    try {
        world.Load(json::array({bad}));
        FAIL() << "accepted";
    } catch (const Engine::SceneLoadException& e) {
        // For records in the scene file the path starts at the top of the scene and runs through
        // object and component to the record. All indexes are 0, since each load parses a scene
        // text of its own with one object, one component and here one record.
        EXPECT_NE(
            std::string(e.what()).find("scene.json: /objects/0/components/0/AddonsPageData/0/Images: expected a list"),
            std::string::npos)
            << e.what();
    }
}

}  // namespace
