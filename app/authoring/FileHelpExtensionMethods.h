#pragma once
// Helpers for the file lists an author works with: pictures named by number are put in
// the order of their numbers, and a list of names can be checked for repeats.
//
//   using Assets::Scripts::EditorScripts::FileHelpExtensionMethods;
//   auto ordered = FileHelpExtensionMethods::SortByNumericInFile(pictures);  // 1.png, 2.png, 10.png
//   bool unique = FileHelpExtensionMethods::IsFileNamesUnique(names);

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Assets::Scripts::EditorScripts {

class FileHelpExtensionMethods {
public:
    // A new list of the same paths, ascending by the integer that is each file's name
    // without its extension; equal numbers keep their input order. Raises
    // Engine::FormatException, naming the file, when a name is not an integer.
    static std::vector<std::filesystem::path> SortByNumericInFile(std::span<const std::filesystem::path> pathesToSort);

    // True when no two names are equal (exact, case-sensitive); an empty list is unique.
    static bool IsFileNamesUnique(std::span<const std::string> fileNames);
};

}  // namespace Assets::Scripts::EditorScripts
