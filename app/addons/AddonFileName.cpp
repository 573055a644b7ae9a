#include "app/addons/AddonFileName.h"

#include "engine/core/Utf8.h"
#include "engine/platform/Url.h"

namespace {

// Characters that draw nothing of their own or turn the text around them, so that a
// name shows as another one ("castle\u202Eelif.mcaddon"): the bidirectional controls
// and marks, and the zero-width characters.
bool IsInvisibleOrReordering(char32_t code) {
    return code == 0x061C || (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x2064) || (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
}

// Whether `c` is one of the characters of `set` (a short literal).
bool IsOneOf(char c, std::string_view set) {
    for (const char member : set)
        if (c == member) return true;
    return false;
}

}  // namespace

std::string AddonFileName::LastPathSegment(std::string_view address) { return std::string(LastPathSegmentIn(address)); }

std::string_view AddonFileName::LastPathSegmentIn(std::string_view address) {
    std::string_view path = address;
    if (Engine::Url::HasScheme(address)) {
        std::string_view rest = address.substr(address.find("://") + 3);
        std::size_t authorityEnd = 0;
        while (authorityEnd < rest.size() && !IsOneOf(rest[authorityEnd], "/?#")) ++authorityEnd;
        if (authorityEnd == rest.size() || rest[authorityEnd] != '/') return {};
        path = rest.substr(authorityEnd);
        std::size_t end = 0;
        while (end < path.size() && !IsOneOf(path[end], "?#")) ++end;
        path = path.substr(0, end);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool AddonFileName::IsSafe(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A name that ends in a space or a dot is stored under another one on some systems,
    // and its end cannot be seen.
    if (name.back() == ' ' || name.back() == '.') return false;
    // One pass: the separators and NUL, and past ASCII (which has no invisible
    // character) the characters themselves.
    for (std::size_t i = 0; i < name.size();) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == '\0') return false;
        if (static_cast<unsigned char>(c) < 0x80) {
            ++i;
        } else if (IsInvisibleOrReordering(Engine::Utf8::Decode(name, i))) {
            return false;
        }
    }
    return true;
}
