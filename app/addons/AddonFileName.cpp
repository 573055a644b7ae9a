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

}  // namespace

std::string AddonFileName::LastPathSegment(std::string_view address) { return std::string(LastPathSegmentIn(address)); }

std::string_view AddonFileName::LastPathSegmentIn(std::string_view address) {
    std::string_view path = address;
    if (Engine::Url::HasScheme(address)) {
        std::string_view rest = address.substr(address.find("://") + 3);
        const auto authorityEnd = rest.find_first_of("/?#");
        if (authorityEnd == std::string_view::npos || rest[authorityEnd] != '/') return {};
        path = rest.substr(authorityEnd);
        if (const auto end = path.find_first_of("?#"); end != std::string_view::npos) path = path.substr(0, end);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool AddonFileName::IsSafe(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    // A name that ends in a space or a dot is stored under another one on some systems,
    // and its end cannot be seen.
    if (name.back() == ' ' || name.back() == '.') return false;
    for (std::size_t i = 0; i < name.size();) {
        if (IsInvisibleOrReordering(Engine::Utf8::Decode(name, i))) return false;
    }
    return true;
}
