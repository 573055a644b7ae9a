/*
 * Turns free text into a gtest case name by keeping ASCII letters and digits and capitalising word
 * starts.
 */
#include "support/CaseNames.h"

namespace Testing {

std::string CaseName(std::string_view what) {
    std::string name;
    bool startOfWord = true;
    for (const char c : what) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            startOfWord = true;
            continue;
        }
        name += startOfWord && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        startOfWord = false;
    }
    // gtest refuses an empty parameter name, so "--" becomes "Unnamed".
    return name.empty() ? "Unnamed" : name;
}

}  // namespace Testing
