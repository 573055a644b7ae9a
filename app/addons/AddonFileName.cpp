#include "app/addons/AddonFileName.h"

#include "engine/platform/Url.h"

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
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
