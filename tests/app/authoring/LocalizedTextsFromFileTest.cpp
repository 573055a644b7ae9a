/*
 * Checks how a text file of language blocks becomes lists of texts by language, and how a name and
 * a description are picked from them. Most tests hand ParseTexts a string; some write a file in a
 * temporary folder and read it with GetByLanguage, which must give the same result. The last part
 * generates thousands of texts and parses each twice, with HandParse around the tested parser and
 * with ReferenceParse built on regular expressions. Both turn their outcome, result or error, into
 * one string of the same form, so that a plain comparison finds any difference.
 */
#include "app/authoring/LocalizedTextsFromFile.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "AuthoringTestFiles.h"
#include "engine/core/Exceptions.h"
#include "support/CaseNames.h"
#include "support/TestHost.h"

namespace {

using EditorScripts::AddonPageScripts::LocalizedTextsFromFile;
using EditorScripts::AddonPageScripts::TextsByLanguage;
using Localization::LanguageCode;
using Localization::LocalizedString;

// The sixteen-line layout authors use: code, two blank lines, name, two blank lines,
// description, then a blank line and hyphens before the next block.
const std::string castleTexts =
    "en\n\n\nCastle pack\n\n\nA castle with towers.\n\n---\n"
    "ru\n\n\nЗамок\n\n\nЗамок с башнями.";

// Expects text with bare line feeds: a CR LF already in the input would come out as CR CR LF.
std::string WithCrLf(const std::string& text) {
    std::string result;
    for (char c : text) result += (c == '\n') ? std::string("\r\n") : std::string(1, c);
    return result;
}

TEST(LocalizedTextsFromFileTest, ReadsTheBlocksOfAFileInOrder) {
    Testing::TemporaryFolder folder;
    const auto file = folder.path() / "texts.txt";
    AuthoringTests::WriteFile(file, "\xEF\xBB\xBF" + castleTexts);  // The byte-order mark is skipped.

    const TextsByLanguage texts = LocalizedTextsFromFile::GetByLanguage(file);

    const TextsByLanguage expected{
        {LanguageCode::English, {"Castle pack", "A castle with towers."}},
        {LanguageCode::Russian, {"Замок", "Замок с башнями."}},
    };
    EXPECT_EQ(texts, expected);
    // Both getters work on the parsed result, not on the file, and give one string per block in
    // the order of the blocks.
    EXPECT_EQ(LocalizedTextsFromFile::GetModName(texts),
              (std::vector<LocalizedString>{{LanguageCode::English, "Castle pack"}, {LanguageCode::Russian, "Замок"}}));
    EXPECT_EQ(LocalizedTextsFromFile::GetDescription(texts),
              (std::vector<LocalizedString>{{LanguageCode::English, "A castle with towers."},
                                            {LanguageCode::Russian, "Замок с башнями."}}));
}

TEST(LocalizedTextsFromFileTest, CrLfFileReadsLikeTheLfFile) {
    // Two line feeds stay inside a text and three or more divide texts, so the German block holds
    // "Burg\n\nmit Hof" and "Eine Burg."; the four line feeds before the hyphens belong to the
    // separator and not to the description.
    const std::string tricky = "de\n\n\nBurg\n\nmit Hof\n\n\n\n\nEine Burg.\n\n\n\n----\nfr\n\n\nChâteau\n";
    // Blocks of many pages, so the file reader gives pages back while blocks and
    // texts cross their edges.
    std::string large;
    const char* codes[] = {"en", "ru", "de", "fr"};
    for (int block = 0; block < 4; ++block) {
        // The description before it already ends in a line feed, so this one makes the two that a
        // block separator needs before its hyphens.
        if (block > 0) large += "\n---\n";
        large += std::string(codes[block]) + "\n\n\nName " + std::to_string(block) + "\n\n\n";
        // 3000 lines of 27 to 30 bytes make about 89 KB for each block.
        for (int line = 0; line < 3000; ++line) large += "Line " + std::to_string(line) + " of the description.\n";
    }
    Testing::TemporaryFolder folder;
    const auto file = folder.path() / "texts.txt";
    for (const std::string& text : {castleTexts, tricky, large}) {
        // The parse of the plain text sets the expected value; the same text with CR LF, then from
        // a file with byte-order mark and CR LF, then from a file with neither, must all match it.
        const TextsByLanguage expected = LocalizedTextsFromFile::ParseTexts(text);
        EXPECT_EQ(LocalizedTextsFromFile::ParseTexts(WithCrLf(text)), expected);
        AuthoringTests::WriteFile(file, "\xEF\xBB\xBF" + WithCrLf(text));
        EXPECT_EQ(LocalizedTextsFromFile::GetByLanguage(file), expected);
        AuthoringTests::WriteFile(file, text);
        EXPECT_EQ(LocalizedTextsFromFile::GetByLanguage(file), expected);
    }
}

struct TextsCase {
    const char* what;
    std::string content;
    TextsByLanguage expected;
};

// GoogleTest finds this overload by the argument's type and prints the short label in place of the
// whole content.
void PrintTo(const TextsCase& c, std::ostream* out) { *out << c.what; }

class TextsCases : public testing::TestWithParam<TextsCase> {};

TEST_P(TextsCases, ParsesAsDescribed) {
    EXPECT_EQ(LocalizedTextsFromFile::ParseTexts(GetParam().content), GetParam().expected) << GetParam().what;
}

// Each expected value lists the texts left after the code. In the hyphen case, "A\n\n--\nB" stays
// one text because two hyphens are too few, while "\n\n----\n" after it ends the block and "it"
// starts the next. A block that holds a code alone is still listed, with an empty list of texts.
INSTANTIATE_TEST_SUITE_P(
    LocalizedTextsFromFileTest, TextsCases,
    testing::Values(TextsCase{"codes are lower-cased",
                              "Ru\n\n\nИмя\n\n---\nEN\n\n\nName",
                              {{LanguageCode::Russian, {"Имя"}}, {LanguageCode::English, {"Name"}}}},
                    TextsCase{"a piece of only spaces is skipped",
                              "en\n\n\nName\n\n\n   \n\n\nDescription",
                              {{LanguageCode::English, {"Name", "Description"}}}},
                    TextsCase{"Unicode white space is blank too",
                              "en\n\n\nName\n\n\n\xC2\xA0\t\xE3\x80\x80\n\n\nDescription",
                              {{LanguageCode::English, {"Name", "Description"}}}},
                    TextsCase{"texts are not trimmed; the last keeps its line feed",
                              "en\n\n\n  Name \n\n\nLine 1\n\nLine 2\n",
                              {{LanguageCode::English, {"  Name ", "Line 1\n\nLine 2\n"}}}},
                    TextsCase{"a line of hyphens without a blank line before it is text",
                              "en\n\n\nName\n---\nru",
                              {{LanguageCode::English, {"Name\n---\nru"}}}},
                    TextsCase{"two hyphens do not separate, four do",
                              "en\n\n\nA\n\n--\nB\n\n----\nit\n\n\nC",
                              {{LanguageCode::English, {"A\n\n--\nB"}}, {LanguageCode::Italian, {"C"}}}},
                    TextsCase{"a block with the code only has no texts", "pl", {{LanguageCode::Polish, {}}}},
                    TextsCase{
                        "all nine codes",
                        "en\n\n---\nru\n\n---\nid\n\n---\npt\n\n---\nes\n\n---\nde\n\n---\nfr\n\n---\nit\n\n---\npl",
                        {{LanguageCode::English, {}},
                         {LanguageCode::Russian, {}},
                         {LanguageCode::Indonesian, {}},
                         {LanguageCode::Portuguese, {}},
                         {LanguageCode::Spanish, {}},
                         {LanguageCode::German, {}},
                         {LanguageCode::French, {}},
                         {LanguageCode::Italian, {}},
                         {LanguageCode::Polish, {}}}}),
    Testing::NameByWhat);

TEST(LocalizedTextsFromFileTest, ThreeTextsGiveTheFirstAsNameAndTheLastAsDescription) {
    // The piece of one space is dropped, which leaves Name, Middle and Description; the
    // description is the last text left, not the second. With a single text, first and last are
    // the same one.
    const auto texts = LocalizedTextsFromFile::ParseTexts("en\n\n\nName\n\n\nMiddle\n\n\n \n\n\nDescription");
    EXPECT_EQ(LocalizedTextsFromFile::GetModName(texts).at(0).Item, "Name");
    EXPECT_EQ(LocalizedTextsFromFile::GetDescription(texts).at(0).Item, "Description");

    const auto single = LocalizedTextsFromFile::ParseTexts("en\n\n\nOnly");
    EXPECT_EQ(LocalizedTextsFromFile::GetModName(single).at(0).Item, "Only");
    EXPECT_EQ(LocalizedTextsFromFile::GetDescription(single).at(0).Item, "Only");
}

TEST(LocalizedTextsFromFileTest, UnknownCodesFailWithTheLowerCasedCode) {
    // Lower-casing covers Cyrillic as well as ASCII, as УКР shows, and one good block does not
    // excuse a later unknown one.
    const std::pair<std::string, std::string> cases[] = {
        {"ua\n\n\nName", "Неизвестный язык ua"},
        {"en\n\n\nName\n\n---\nUA\n\n\nName", "Неизвестный язык ua"},
        {"УКР\n\n\nName", "Неизвестный язык укр"},
        {"en \n\n\nName", "Неизвестный язык en "},  // The code must stand alone.
        {"", "Неизвестный язык "},
    };
    for (const auto& [content, message] : cases) {
        try {
            LocalizedTextsFromFile::ParseTexts(content);
            ADD_FAILURE() << "no error for " << content;
        } catch (const Engine::Exception& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(LocalizedTextsFromFileTest, BadFilesFailWithTheirErrors) {
    // EN equals the en of the first block once lower-cased, so this is a repeated language, which
    // is an argument error and not a format error.
    EXPECT_THROW(LocalizedTextsFromFile::ParseTexts("en\n\n\nA\n\n---\nru\n\n\nB\n\n---\nEN\n\n\nC"),
                 Engine::ArgumentException);
    EXPECT_THROW(LocalizedTextsFromFile::ParseTexts("en\n\n\nCaf\xE9"),
                 Engine::FormatException);  // Latin-1, not UTF-8.
    // The length of 6 is given because the bytes include NULs, at which a plain C string would
    // end. The literal is in two parts because the e after \xFE would otherwise be read as one
    // more hexadecimal digit.
    EXPECT_THROW(LocalizedTextsFromFile::ParseTexts(std::string("\xFF\xFE"
                                                                "e\0n\0",
                                                                6)),
                 Engine::FormatException);

    // A NUL byte, which the catalogue refuses in a text, is refused here with its line,
    // wherever it falls among the ASCII runs read eight bytes at a time.
    for (std::size_t at = 8; at < 24; ++at) {
        std::string content = "en\n\n\nName of the add-on\n\n\nA description";
        content[at] = '\0';
        try {
            LocalizedTextsFromFile::ParseTexts(content);
            ADD_FAILURE() << "accepted a NUL at " << at;
        } catch (const Engine::FormatException& error) {
            EXPECT_STREQ(error.what(), "the text holds a NUL byte (line 4), which no text of a catalogue may have");
        }
    }

    Testing::TemporaryFolder folder;
    // A path that is not there and a path that is a folder are told apart by the type of the
    // error.
    EXPECT_THROW(LocalizedTextsFromFile::GetByLanguage(folder.path() / "missing.txt"), Engine::FileNotFoundException);
    EXPECT_THROW(LocalizedTextsFromFile::GetByLanguage(folder.path()), Engine::IOException);
}

TEST(LocalizedTextsFromFileTest, BlockWithoutTextFailsInNameAndDescription) {
    // The Russian block has only a blank piece, which is dropped, so its list is empty. Parsing
    // accepts that; the getters then fail as a whole, even though the English block has a name.
    const auto texts = LocalizedTextsFromFile::ParseTexts("en\n\n\nName\n\n---\nru\n\n\n   ");
    EXPECT_THROW(LocalizedTextsFromFile::GetModName(texts), Engine::IndexOutOfRangeException);
    EXPECT_THROW(LocalizedTextsFromFile::GetDescription(texts), Engine::IndexOutOfRangeException);
}

// The reader cuts by hand; here it is compared with a plain regular-expression split
// (the way the file format is defined) on many generated files, results and errors alike.
std::vector<std::string> RegexSplit(const std::string& text, const std::regex& pattern) {
    // The part after the last match is added even when it is empty, so the result has at least one
    // element and a caller may read the first without a check. Each pattern used here matches
    // three characters or more, so every match moves the start forward and the loop ends.
    std::vector<std::string> parts;
    auto begin = text.cbegin();
    std::smatch match;
    while (std::regex_search(begin, text.cend(), match, pattern)) {
        parts.emplace_back(begin, match[0].first);
        begin = match[0].second;
    }
    parts.emplace_back(begin, text.cend());
    return parts;
}

std::string ReferenceParse(std::string text) {
    static const std::regex blockSeparator("[\n]{2,}[-]{3,}\n"), pieceSeparator("[\n]{3,}");
    // These numbers must equal the values of LanguageCode, since HandParse prints each language as
    // its integer.
    static const std::pair<const char*, int> codes[] = {{"en", 10}, {"ru", 30}, {"id", 20}, {"pt", 28}, {"es", 34},
                                                        {"de", 15}, {"fr", 14}, {"it", 21}, {"pl", 27}};
    std::erase(text, '\r');
    std::string result;
    std::vector<int> seen;
    for (const auto& block : RegexSplit(text, blockSeparator)) {
        const auto pieces = RegexSplit(block, pieceSeparator);
        std::string code = pieces[0];
        // Going byte by byte is enough for the generated texts: their one letter outside ASCII, я,
        // is in lower case already.
        for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int language = -1;
        for (const auto& [name, number] : codes) {
            if (code == name) language = number;
        }
        if (language < 0) return "error: Неизвестный язык " + code;
        // Only the kind of this error is compared, not its wording; HandParse gives the same short
        // text for it.
        if (std::find(seen.begin(), seen.end(), language) != seen.end()) return "error: twice";
        seen.push_back(language);
        result += std::to_string(language) + ":";
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            // Space, tab and line feed are enough here, because the carriage returns are gone and
            // the tokens hold no other white space.
            if (pieces[i].find_first_not_of(" \t\n") != std::string::npos) result += "[" + pieces[i] + "]";
        }
        result += ";";
    }
    return result;
}

std::string HandParse(const std::string& text) {
    try {
        std::string result;
        // The output has the form 10:[Name][Text]; for each block, the same as in ReferenceParse,
        // and must change in both together.
        for (const auto& [language, texts] : LocalizedTextsFromFile::ParseTexts(text)) {
            result += std::to_string(static_cast<int>(language)) + ":";
            for (const auto& item : texts) result += "[" + item + "]";
            result += ";";
        }
        return result;
    } catch (const Engine::ArgumentException& error) {
        // The message for an unknown language is kept, so the code in it is compared too; any
        // other ArgumentException counts as a repeated language. An exception of an unrelated type
        // leaves this function and fails the test.
        const std::string message = error.what();
        return message.starts_with("Неизвестный") ? "error: " + message : "error: twice";
    }
}

TEST(LocalizedTextsFromFileTest, CutsLikeTheRegularExpressions) {
    const std::vector<std::string> tokens{"\n",      "\n\n",     "\n\n\n", "\n\n\n\n", "\n\n---\n", "\n\n\n-----\n",
                                          "\n---\n", "\n\n--\n", "---",    "-",        " ",         "x",
                                          "я",       "\r\n"};
    const std::vector<std::string> codes{"en", "RU", "de", "Fr", "it"};
    // The fixed seed gives the same texts on each run, and taking remainders of the raw numbers
    // avoids the standard distributions, whose results differ between libraries.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text = codes[random() % codes.size()] + "\n\n\n";
        const int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) {
            text += tokens[random() % tokens.size()];
            // Without codes strewn in, hardly any separator would be followed by a known language,
            // and texts of several blocks would nearly all end in the unknown-language error.
            if (random() % 6 == 0) text += codes[random() % codes.size()];
        }
        // The first mismatch ends the test; PrintToString shows line feeds as escapes, so the
        // input can be copied into a case of its own.
        ASSERT_EQ(HandParse(text), ReferenceParse(text)) << "input: " << testing::PrintToString(text);
    }
}

}  // namespace
