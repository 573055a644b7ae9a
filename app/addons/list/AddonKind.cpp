/*
 * Tells an add-on's kind from its file name alone, reduced to the lower-case last part of its
 * path.
 */
#include "app/addons/list/AddonKind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Addons {

AddonKind KindOf(const AddonPageData& record) {
    std::string name = record.IsLoadFromServer ? record.ServerPathToMod : record.ModFileName;
    // The query goes before the folders, since it may hold a slash itself: "a/b.mcpack?x=/y" must
    // give "b.mcpack", not "y".
    if (auto query = name.find_first_of("?#"); query != std::string::npos) name.resize(query);
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    auto endsWith = [&](const std::string& suffix) {
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(".mcworld")) return AddonKind::World;
    if (endsWith(".mcpack")) return name.find("skin") != std::string::npos ? AddonKind::Skin : AddonKind::ResourcePack;
    return AddonKind::Addon;
}

}  // namespace Addons
