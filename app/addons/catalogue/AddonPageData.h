#pragma once
// One add-on of the catalogue: what its card shows, what its add-on page shows, which
// ad step comes before the fetch and where the file comes from. Records are
// configuration: they are read once (Catalogue, AddonPageDataReader) and then only
// shared, never changed, so cards and pages hold them through AddonPageDataPtr.
//
//   const Addons::AddonPageData& record = *catalogue.front();
//   card.SetAddonPageData(catalogue.front());
//   page.SetData(record);

#include <memory>
#include <string>
#include <vector>

#include "app/addons/catalogue/RewardAdType.h"
#include "app/localization/LocalizedString.h"
#include "engine/ui/Sprite.h"

namespace Addons {

struct AddonPageData {
    // The display name per language.
    std::vector<Localization::LocalizedString> AddonName;
    // The card's picture.
    Engine::SpritePtr ModMainImage;
    // The description per language.
    std::vector<Localization::LocalizedString> LocalizedDescriptions;
    // The carousel's pictures, in order; the catalogue gives at least one.
    std::vector<Engine::SpritePtr> Images;
    // The game versions the add-on supports; empty hides the supported-versions button.
    std::string SupportedVersions;
    Addons::RewardAdType RewardAdType = Addons::RewardAdType::InterAd;
    // The bare file name in the packaged assets (and of the stored copy of a packaged add-on).
    std::string ModFileName;
    // The size in megabytes as the card shows it; never parsed.
    std::string FileSize;
    // Downloaded from ServerPathToMod (true) or copied out of the packaged assets (false).
    bool IsLoadFromServer = false;
    // The file's absolute address; its last path segment becomes the stored file name.
    std::string ServerPathToMod;
    // Optional: the file's SHA-256 in 64 hex digits; empty when the catalogue gives none.
    // A fetched or stored file with another digest is never handed to the game.
    std::string Sha256;
    // Optional: the day the add-on joined the catalogue, an ISO 8601 date ("2026-11-30");
    // empty when the catalogue gives none. The list's "Newest" order reads it.
    std::string Added;
};

using AddonPageDataPtr = std::shared_ptr<const AddonPageData>;

}  // namespace Addons
