/*
 * Checks the rule that paths named in data files are relative and stay inside their folder.
 * CheckRelativePath returns an empty optional for an accepted path, and ResolveInside joins such a
 * path to its folder or throws.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/scene/AssetPath.h"

using namespace Engine;

TEST(AssetPathTest, OnlyRelativePathsThatStayInsideTheirFolderAreAccepted) {
    const std::pair<const char*, bool> cases[] = {
        {"pictures/castle/1.png", true},
        {"a..b/c.png", true},
        {"./scene.json", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secret", false},
        {"pictures/../../x", false},
        {"pictures/..", false},
        {"a\\..\\b", false},
    };
    for (const auto& [path, accepted] : cases) {
        SCOPED_TRACE(path);
        // Two dots matter as a whole path segment, so "a..b" passes. "pictures/.." is refused even
        // though it would lead back to the folder itself.
        EXPECT_EQ(!CheckRelativePath(path).has_value(), accepted);
    }
    // Paths are compared by their text, so the "." segment must have been removed from the result.
    EXPECT_EQ(ResolveInside("/assets", "pictures/./a.png"), std::filesystem::path("/assets/pictures/a.png"));
    EXPECT_THROW(ResolveInside("/assets", "../x"), ArgumentException);
}
