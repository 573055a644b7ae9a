/*
 * Orders paths by the integer in their file names and tests name lists for repeats. Sorting parses
 * every name up front, sorts indices by those numbers, then copies the paths out in that order, so
 * one bad name throws before any sorting starts. The two operations share no state and leave their
 * input unchanged.
 */
#include "app/authoring/FileHelpExtensionMethods.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "engine/core/Exceptions.h"

namespace Assets::Scripts::EditorScripts {

namespace {

// The file name up to its last dot, as the platform's path helpers cut it: "10.png"
// gives "10", ".png" gives "" and a name without a dot is kept whole.
std::string_view NameWithoutExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

std::int64_t ParseNumber(const std::filesystem::path& path) {
    const std::string fileName = path.filename().string();
    std::string_view digits = NameWithoutExtension(fileName);
    // int-style parsing: an optional sign, then decimal digits only.
    bool wellFormed = !digits.empty();
    // from_chars accepts a leading '-' but not '+', so the plus is dropped here; the second sign
    // check keeps "+-5" from passing as -5.
    if (wellFormed && digits.front() == '+') {
        digits.remove_prefix(1);
        wellFormed = !digits.empty() && digits.front() != '-';
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (wellFormed && error == std::errc::result_out_of_range) {
        throw Engine::FormatException(path.string() + ": the number in the file name is too large");
    }
    // The end check rejects trailing characters: "12a.png" parses 12 but stops at the 'a'.
    if (!wellFormed || error != std::errc() || end != digits.data() + digits.size()) {
        throw Engine::FormatException(path.string() + ": the file name is not an integer");
    }
    return value;
}

}  // namespace

std::vector<std::filesystem::path> FileHelpExtensionMethods::SortByNumericInFile(
    std::span<const std::filesystem::path> pathesToSort) {
    std::vector<std::int64_t> numbers;
    numbers.reserve(pathesToSort.size());
    for (const auto& path : pathesToSort) numbers.push_back(ParseNumber(path));

    std::vector<std::size_t> order(pathesToSort.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Only indices move: 10.png, 2.png, 1.png give numbers 10, 2, 1 and the order 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });

    std::vector<std::filesystem::path> sorted;
    sorted.reserve(order.size());
    for (const std::size_t index : order) sorted.push_back(pathesToSort[index]);
    return sorted;
}

bool FileHelpExtensionMethods::IsFileNamesUnique(std::span<const std::string> fileNames) {
    // The views point into the caller's strings, which outlive this local set, so no name is
    // copied.
    std::unordered_set<std::string_view> seen;
    seen.reserve(fileNames.size());
    for (const auto& name : fileNames) {
        if (!seen.insert(name).second) return false;
    }
    return true;
}

}  // namespace Assets::Scripts::EditorScripts
