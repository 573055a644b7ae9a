/*
 * Checks the content files in the source tree without starting any screen. Every JSON file that is
 * not an element list or a scene draft must be a complete text list, and every text file named by
 * the element list must exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/localization/LanguageCode.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(AC_SOURCE_DIR) / "app/screens/content";

nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    // A missing or malformed file makes the parser throw, which fails the test.
    return nlohmann::json::parse(in);
}

// A text list as TextLocalization takes it: records of a known language, each
// language once, none empty, all five interface languages.
void ExpectTextList(const fs::path& file) {
    SCOPED_TRACE(file.string());
    const nlohmann::json records = Read(file);
    // ASSERT leaves only this helper, so the caller goes on with the next file.
    ASSERT_TRUE(records.is_array());
    std::set<int> languages;
    for (const auto& record : records) {
        const int language = record.at("Language").get<int>();
        EXPECT_TRUE(Localization::IsKnownLanguageCode(language)) << language;
        // The insertion reports false for a language already seen.
        EXPECT_TRUE(languages.insert(language).second) << "language " << language << " twice";
        EXPECT_FALSE(record.at("Item").get<std::string>().empty());
    }
    // Comparing whole sets catches a missing language as well as an extra one.
    EXPECT_EQ(languages, (std::set<int>{10, 20, 28, 30, 34}));
}

TEST(ScreenContentTest, EveryTextFileIsAListOfLocalizedRecordsAndTheElementListNamesOnlyThem) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
        const std::string name = entry.path().filename().string();
        // The element list and the scene drafts are not text lists.
        if (entry.path().extension() != ".json" || name == "elements.json" || name.starts_with("screen_")) continue;
        ExpectTextList(entry.path());
        ++files;
    }
    // Without this, an empty folder would pass, since the loop would check nothing.
    EXPECT_GT(files, 0);

    const nlohmann::json kinds = Read(kContent / "instructions/elements.json");
    for (const char* kind : {"mcaddon", "mcpack", "mcworld", "mcskins"}) {
        for (const char* page : {"short", "long"}) {
            const auto& elements = kinds.at(kind).at(page);
            EXPECT_FALSE(elements.empty()) << kind << " " << page;
            for (const auto& element : elements) {
                if (element.contains("texts")) {
                    EXPECT_TRUE(fs::exists(kContent / element.at("texts").get<std::string>())) << element.dump();
                }
            }
        }
    }
}

}  // namespace
