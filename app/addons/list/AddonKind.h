#pragma once
// The kinds of add-on the list's chips narrow to. The kind comes from the add-on
// file's extension: .mcaddon is an add-on, .mcworld a world, .mcpack a resource
// pack, or a skin pack when its name says so ("knight_skins.mcpack"), since skin
// packs share the extension and the list cannot look inside a file it has not
// fetched. The file is the record's ServerPathToMod for server add-ons and its
// ModFileName otherwise.
//
//   if (Addons::KindOf(record) == Addons::AddonKind::World) ...

#include <cstdint>

#include "app/addons/catalogue/AddonPageData.h"

namespace Addons {

enum class AddonKind : std::uint8_t { Addon = 0, ResourcePack = 1, World = 2, Skin = 3 };

AddonKind KindOf(const AddonPageData& record);

}  // namespace Addons
