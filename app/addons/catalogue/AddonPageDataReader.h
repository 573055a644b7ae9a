#pragma once
// Reads one catalogue record from its JSON object, in the format of assets/catalogue.json:
//
//   {"AddonName": [{"Language": 10, "Item": "Castle pack"}], "ModMainImage": "addons/castle/1.png",
//    "LocalizedDescriptions": [{"Language": 10, "Item": "A castle with towers."}],
//    "Images": ["addons/castle/1.png", "addons/castle/2.png"], "SupportedVersions": "1.20 - 1.21",
//    "RewardAdType": 0, "ModFileName": "castle.mcaddon", "FileSize": "12.5",
//    "IsLoadFromServer": false, "ServerPathToMod": ""}
//
// Pictures are asset paths, loaded through the context. A record that would fail later
// (on its card, on its page or in the loader) is refused here instead, through the
// context's Fail, with the JSON path of the bad value:
//   - an unknown key, or a missing AddonName, ModMainImage, LocalizedDescriptions,
//     Images, RewardAdType, FileSize or IsLoadFromServer;
//   - a text list that names a language twice, or an empty AddonName;
//   - no picture in Images;
//   - a RewardAdType other than 0 and 1;
//   - a packaged record without ModFileName, or a ModFileName that is not one safe
//     file name;
//   - a server record whose ServerPathToMod is not an http or https address ending in
//     one safe file name.
// SupportedVersions may be missing or null (no supported-versions button), and so may
// the address of a packaged record.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/addons/catalogue/AddonPageData.h"
#include "engine/core/TypeInfo.h"

namespace Addons {

class AddonPageDataReader {
public:
    AddonPageDataReader() = delete;

    static AddonPageDataPtr Read(const nlohmann::json& record, Engine::LoadContext& context);

    // A picture given by its asset path, read for its size only (what shows it loads
    // the pixels); refuses an empty path or a picture that cannot be read.
    static Engine::SpritePtr ReadPicturePath(const std::string& path, Engine::LoadContext& context);
    // Whether a FileSize text can be shown as it stands (any text without a NUL).
    static bool IsShownSize(std::string_view size);
    // Whether an Added text is a calendar date in the ISO 8601 form YYYY-MM-DD.
    static bool IsIsoDate(std::string_view date);
};

}  // namespace Addons
