#pragma once
// What a test finds on disk after a write: a file's bytes, and the sorted names in a
// folder (to tell that no temporary was left behind).
//
//   EXPECT_EQ(Testing::ReadText(file), "new");
//   EXPECT_EQ(Testing::FolderNames(folder), (std::vector<std::string>{"settings.json"}));

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Testing {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Testing
