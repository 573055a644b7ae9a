/*
 * Runs tables of file names through the numeric sort and the uniqueness check of
 * FileHelpExtensionMethods. Paths turns short name lists into path vectors for the two sort tests,
 * one of which expects an order and the other a FormatException whose message holds the bad name.
 */
#include "app/authoring/FileHelpExtensionMethods.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"

namespace {

namespace fs = std::filesystem;
using Assets::Scripts::EditorScripts::FileHelpExtensionMethods;

std::vector<fs::path> Paths(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

TEST(FileHelpExtensionMethodsTest, SortsByTheNumberInTheFileName) {
    // A sign belongs to the number, so -1.png comes before +0.png, and 02.png ties with b/2.png at
    // 2.
    const std::pair<std::vector<fs::path>, std::vector<fs::path>> cases[] = {
        {Paths({"10.png", "2.png", "1.png"}), Paths({"1.png", "2.png", "10.png"})},
        // Equal numbers keep their input order, whatever the folder or extension.
        {Paths({"b/2.png", "1.png", "a/2.jpg", "02.png"}), Paths({"1.png", "b/2.png", "a/2.jpg", "02.png"})},
        {Paths({"pictures/3.png", "-1.png", "+0.png", "7"}), Paths({"-1.png", "+0.png", "pictures/3.png", "7"})},
        {{}, {}},
    };
    for (const auto& [input, expected] : cases) {
        // The copy shows that the sort returns a new list and leaves its argument as it was.
        const auto original = input;
        EXPECT_EQ(FileHelpExtensionMethods::SortByNumericInFile(input), expected);
        EXPECT_EQ(input, original);
    }
}

TEST(FileHelpExtensionMethodsTest, NameThatIsNotAnIntegerIsAFormatError) {
    // The last name has twenty digits, too many for a 64-bit integer, so overflow is a format
    // error too.
    for (const char* bad :
         {"cover.png", "1.2.png", ".png", "1a.png", " 1.png", "+-1.png", "99999999999999999999.png"}) {
        const auto paths = Paths({"1.png", bad});
        try {
            FileHelpExtensionMethods::SortByNumericInFile(paths);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Engine::FormatException& error) {
            EXPECT_NE(std::string(error.what()).find(bad), std::string::npos) << error.what();
        }
    }
}

TEST(FileHelpExtensionMethodsTest, TellsWhetherNamesAreUnique) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, true}, {{"1.png", "2.png"}, true}, {{"a.png", "A.png"}, true}, {{"1.png", "2.png", "1.png"}, false}};
    for (const auto& [names, unique] : cases) EXPECT_EQ(FileHelpExtensionMethods::IsFileNamesUnique(names), unique);
}

}  // namespace
