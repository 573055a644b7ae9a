// What the bundled configuration shows a user: no text is an unfilled "[...]"
// placeholder, and every "{blank}" of a text whose blanks are filled has its value
// in app.json.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/localization/TextBlanks.h"

namespace {

namespace fs = std::filesystem;

// Root of the source tree, set by the build; the reported file names are relative to it.
const fs::path kSource(AC_SOURCE_DIR);

struct ShownText {
    std::string where;  // file and JSON pointer
    std::string text;
    // True when a TextLocalization fills the blanks before showing this text; only such texts are
    // tested for leftover blanks.
    bool fillsBlanks = false;
};

// The strings a screen may show: a Text's "text", the "Item" of a localized record,
// with whether the TextLocalization that holds them fills blanks.
void Collect(const nlohmann::json& value, const std::string& where, bool fillsBlanks, std::vector<ShownText>& out) {
    if (value.is_object()) {
        // The flag passes down: once an object sets it, everything nested inside counts as filled,
        // and a false further down does not switch it off.
        const bool fills = fillsBlanks || (value.contains("fillBlanks") && value.at("fillBlanks") == true);
        for (const auto& [key, item] : value.items()) {
            std::string path = where;
            path += '/';
            path += key;
            // Only strings are taken. A "text" that is itself an object or an array is walked like
            // any other value, and other scalars end the walk. An item may be reported as
            // "file.json/rows/0/Item".
            if ((key == "text" || key == "Item") && item.is_string()) {
                out.push_back({std::move(path), item.get<std::string>(), fills});
            } else {
                Collect(item, path, fills, out);
            }
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            Collect(value[i], where + "/" + std::to_string(i), fillsBlanks, out);
    }
}

std::vector<ShownText> BundledTexts() {
    std::vector<ShownText> texts;
    for (const fs::path& folder : {kSource / "assets", kSource / "app/screens/content"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // Malformed JSON makes parse throw, so a broken file fails the test instead of being
            // passed over.
            const nlohmann::json json = nlohmann::json::parse(in);
            // The policy's draft is the text list of a TextLocalization that fills blanks.
            const bool policy = entry.path().filename() == "privacy_policy.json";
            Collect(json, fs::relative(entry.path(), kSource).string(), policy, texts);
        }
    }
    return texts;
}

TEST(BundledTextsTest, NoTextShowsAPlaceholderAndEveryBlankHasItsValue) {
    const std::vector<ShownText> texts = BundledTexts();
    // Without this floor the loops below would pass on an empty list.
    ASSERT_GT(texts.size(), 100u);

    // Matches brackets around 1 to 60 characters on one line: "[Name]" is caught, "[]" is not.
    const std::regex placeholder(R"(\[[^\]\n]{1,60}\])");
    for (const ShownText& shown : texts)
        EXPECT_FALSE(std::regex_search(shown.text, placeholder)) << shown.where << ": " << shown.text.substr(0, 200);

    const auto values = Localization::TextBlanks::ReadAppJson(kSource / "assets");
    for (const auto& [blank, key] : Localization::TextBlanks::KeysOfBlanks()) {
        // Asserted rather than expected, because at() on the next line throws for a missing blank.
        ASSERT_TRUE(values.contains(blank)) << "app.json has no " << key;
        EXPECT_FALSE(values.at(blank).empty()) << key;
    }
    // The values are shared by all callers of Fill, so both tests empty them again at their end.
    Localization::TextBlanks::Set(values);
    // Only letters count as a blank's name: "{contact}" matches, "{0}" does not.
    const std::regex blank(R"(\{[A-Za-z]+\})");
    int filled = 0;
    for (const ShownText& shown : texts) {
        if (!shown.fillsBlanks) continue;
        ++filled;
        const std::string text = Localization::TextBlanks::Fill(shown.text);
        EXPECT_FALSE(std::regex_search(text, blank)) << shown.where << ": " << text.substr(0, 200);
    }
    EXPECT_GE(filled, 10) << "the policy in five languages, in its draft and in the page template";
    Localization::TextBlanks::Set({});
}

TEST(BundledTextsTest, BlanksAreFilledByNameAndUnknownOnesStayAsWritten) {
    Localization::TextBlanks::Set({{"developer", "Addon Catalogue"}, {"contact", "a@b.example"}});
    EXPECT_EQ(Localization::TextBlanks::Fill("By {developer}: {contact}, {developer}."),
              "By Addon Catalogue: a@b.example, Addon Catalogue.");
    // Names without a value and a lone brace pass through untouched.
    EXPECT_EQ(Localization::TextBlanks::Fill("{done} of {total} {"), "{done} of {total} {");
    EXPECT_EQ(Localization::TextBlanks::Fill(""), "");
    Localization::TextBlanks::Set({});
}

}  // namespace
