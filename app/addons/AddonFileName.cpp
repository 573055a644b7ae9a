/*
 * Reduces an address or file path to its last segment by text search alone, without touching the
 * disk. Callers pass the result to IsSafe, since it can be empty or "..".
 */
#include "app/addons/AddonFileName.h"

#include <algorithm>
#include <cctype>

namespace {

bool HasScheme(std::string_view text) {
    const auto marker = text.find("://");
    // "://x" has an empty scheme, so it counts as a file path.
    if (marker == std::string_view::npos || marker == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(marker), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

std::string AddonFileName::LastPathSegment(std::string_view address) {
    std::string_view path = address;
    if (HasScheme(address)) {
        std::string_view rest = address.substr(address.find("://") + 3);
        const auto authorityEnd = rest.find_first_of("/?#");
        if (authorityEnd == std::string_view::npos || rest[authorityEnd] != '/') return {};
        path = rest.substr(authorityEnd);
        if (const auto end = path.find_first_of("?#"); end != std::string_view::npos) path = path.substr(0, end);
    }
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool AddonFileName::IsSafe(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
