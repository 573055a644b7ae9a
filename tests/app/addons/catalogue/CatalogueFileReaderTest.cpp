#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueException.h"
#include "app/addons/catalogue/CatalogueFileReader.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kReaderAssets = fs::path(AC_SOURCE_DIR) / "assets";

const char* const kRecord = R"({"AddonName": [{"Language": 10, "Item": "Castle"}, {"Language": 30, "Item": "Замок"}],
  "ModMainImage": "addons/castle/1.png", "LocalizedDescriptions": [{"Language": 10, "Item": "A castle."}],
  "Images": ["addons/castle/1.png", "addons/castle/2.png"], "SupportedVersions": "1.20", "RewardAdType": 1,
  "ModFileName": "castle.mcaddon", "FileSize": "12.5", "IsLoadFromServer": false, "ServerPathToMod": ""})";

std::string ReaderRecord(int i) {
    json record = json::parse(kRecord);
    record["AddonName"][0]["Item"] = "Castle " + std::to_string(i);
    record["ModFileName"] = "castle" + std::to_string(i) + ".mcaddon";
    return record.dump();
}

// The fast path's records (nullopt when it leaves the file to the general reader) and
// the general reader's (nullopt when it refuses the file).
struct Reading {
    std::optional<Addons::CatalogueFileContents> fast;
    std::optional<std::vector<Addons::AddonPageDataPtr>> general;  // nullopt: refused
};

Reading Read(const std::string& text) {
    Testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "catalogue.json";
    std::ofstream(file, std::ios::binary) << text;
    Reading reading;
    Addons::CatalogueLoadContext context("catalogue.json", kReaderAssets);
    reading.fast = Addons::ReadCatalogueFile(file, context);
    // The top's own checks, as Catalogue::ReadFile makes them.
    try {
        if (reading.fast) Addons::Catalogue::Parse(reading.fast->top, context);
    } catch (const Engine::Exception&) {
        reading.fast.reset();
    }
    try {
        Addons::CatalogueLoadContext general("catalogue.json", kReaderAssets);
        reading.general = Addons::Catalogue::Parse(Engine::SceneLoader::ParseJsonText(text, "catalogue.json"), general);
    } catch (const Engine::Exception&) {
    }
    return reading;
}

void ExpectSameRecords(const std::vector<Addons::AddonPageDataPtr>& fast,
                       const std::vector<Addons::AddonPageDataPtr>& general) {
    ASSERT_EQ(fast.size(), general.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        const Addons::AddonPageData& a = *fast[i];
        const Addons::AddonPageData& b = *general[i];
        EXPECT_EQ(a.AddonName, b.AddonName) << i;
        EXPECT_EQ(a.LocalizedDescriptions, b.LocalizedDescriptions) << i;
        EXPECT_EQ(a.Images.size(), b.Images.size()) << i;
        EXPECT_EQ(a.ModMainImage->rect().width, b.ModMainImage->rect().width) << i;
        EXPECT_EQ(a.SupportedVersions, b.SupportedVersions) << i;
        EXPECT_EQ(a.RewardAdType, b.RewardAdType) << i;
        EXPECT_EQ(a.ModFileName, b.ModFileName) << i;
        EXPECT_EQ(a.FileSize, b.FileSize) << i;
        EXPECT_EQ(a.IsLoadFromServer, b.IsLoadFromServer) << i;
        EXPECT_EQ(a.ServerPathToMod, b.ServerPathToMod) << i;
        EXPECT_EQ(a.Sha256, b.Sha256) << i;
        EXPECT_EQ(a.Added, b.Added) << i;
    }
}

TEST(CatalogueFileReaderTest, ReadsWhatTheGeneralReaderReadsAsTheSameRecords) {
    const std::string two = ReaderRecord(0) + ",\n" + ReaderRecord(1);
    json server = json::parse(kRecord);
    server["IsLoadFromServer"] = true;
    server["ServerPathToMod"] = "HTTPS://host/mods/far.mcaddon?v=2";
    server.erase("ModFileName");
    server["SupportedVersions"] = nullptr;
    server["Sha256"] = std::string(64, 'a');
    server["Added"] = "2024-02-29";
    server["AddonName"][0]["Item"] = "Tab\t \"quoted\" \\ \u00e9";
    const std::string accepted[] = {
        R"({"addons": []})",
        " \n{\"addons\":[" + two + "]}\n ",
        R"({"Version": 7, "addons": [)" + two + "]}",
        R"({"addons": [)" + two + R"(], "Version": 3})",
        R"({"addons": [)" + server.dump() + "]}",
        R"({"addons": [)" + server.dump(-1, ' ', true) + "]}",  // what is not ASCII as \u escapes
    };
    for (const std::string& text : accepted) {
        const Reading reading = Read(text);
        ASSERT_TRUE(reading.general) << text;
        ASSERT_TRUE(reading.fast) << "left to the general reader: " << text;
        ExpectSameRecords(reading.fast->records, *reading.general);
    }
}

// What the fast path leaves to the general reader: what the general reader refuses,
// and forms it does not read itself. Either way the general reader decides.
TEST(CatalogueFileReaderTest, LeavesFaultsAndUncommonFormsToTheGeneralReader) {
    const std::string record = ReaderRecord(0);
    const std::string faults[] = {
        "",
        "[]",
        R"({"addons": [)" + record + " " + ReaderRecord(1) + "]}",   // no comma
        R"({"addons": [)" + record + ",," + ReaderRecord(1) + "]}",  // a comma too many
        R"({"addons": [)" + record + ",]}",
        R"({"addons": [,)" + record + "]}",
        R"({"addons": [)" + record + "]",  // the object does not close
        R"({"addons": [)" + record + "]} x",
        R"({"addons": [)" + record + "]}{}",
        R"({"addons": [)" + record + "], \"addons\": []}",
        R"({"addons": [1])",
        R"({"addons": [)" + record + R"(, "text"]})",
        R"({"addons": [{"AddonName": []}]})",
        R"({"addons": [)" + record.substr(0, record.size() - 1) + R"(, "FileSize": "3"}]})",
        R"({"addons": [)" + record.substr(0, record.size() - 1) + R"(, "Other": 1}]})",
        R"({"addons": [)" + record.substr(0, record.size() - 1) + R"(, "Added": "2023-02-29"}]})",
        R"({"addons": [{"AddonName": [}]]})",
        R"({"addons": {}})",
        R"({"Other": 1, "addons": []})",
    };
    for (const std::string& text : faults) {
        const Reading reading = Read(text);
        EXPECT_FALSE(reading.general) << "the general reader accepts " << text;
        EXPECT_FALSE(reading.fast) << "the fast path accepts " << text;
    }
    json sprite = json::parse(kRecord);
    sprite["Images"][1] = {{"texture", "addons/castle/2.png"}};
    const std::string uncommon[] = {
        "\xEF\xBB\xBF{\"addons\": [" + record + "]}",      // a byte-order mark
        R"({"addon\u0073": [)" + record + "]}",            // a key with escapes
        R"({"addons": [)" + sprite.dump() + "]}",          // a sprite object for a picture
        R"({"Version": -0, "addons": [)" + record + "]}",  // -0, which nlohmann reads its own way
    };
    for (const std::string& text : uncommon) {
        const Reading reading = Read(text);
        if (reading.fast) {
            ASSERT_TRUE(reading.general) << "the fast path accepts what the general reader refuses: " << text;
            ExpectSameRecords(reading.fast->records, *reading.general);
        }
    }
}

// A long list is read a block at a time: records, strings and escapes cut by the end
// of a block read as whole ones do, and a record over the bound goes to the general
// reader, which reads it too.
TEST(CatalogueFileReaderTest, RecordsAcrossBlocksReadAsWholeOnesAndALongRecordIsLeft) {
    std::string list;
    for (int i = 0; i < 3000; ++i) {
        json record = json::parse(ReaderRecord(i));
        // Escapes everywhere, so that a block ends inside one whichever way it falls.
        record["LocalizedDescriptions"][0]["Item"] = std::string(300, '\\') + "\"\u0416";
        if (i > 0) list += ',';
        list += record.dump(-1, ' ', true);
    }
    for (const std::string& lead : {std::string(), std::string(" "), std::string("  ")}) {
        std::string text = lead;
        text += R"({"addons": [)";
        text += list;
        text += "]}";
        const Reading reading = Read(text);
        ASSERT_TRUE(reading.general);
        ASSERT_TRUE(reading.fast) << "with " << lead.size() << " spaces first";
        ExpectSameRecords(reading.fast->records, *reading.general);
    }

    json longRecord = json::parse(ReaderRecord(0));
    longRecord["LocalizedDescriptions"][0]["Item"] = std::string(Addons::kMostRecordBytes, 'x');
    const std::string text = R"({"addons": [)" + longRecord.dump() + "]}";
    EXPECT_FALSE(Read(text).fast);
    Testing::TemporaryFolder folder;
    std::ofstream(folder.path() / "long.json") << text;
    EXPECT_EQ(Addons::Catalogue::ReadFile(folder.path() / "long.json", "long.json", kReaderAssets).size(), 1u);
}

}  // namespace
