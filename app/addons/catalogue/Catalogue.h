#pragma once
// The catalogue: the ordered list of add-on records that the add-on list shows, one
// card per record. It is a JSON file of the assets folder (assets/catalogue.json)
//
//   {"Version": 3, "addons": [RECORD, ...]}   RECORD as AddonPageDataReader reads it;
//                                             Version (optional) counts editions
//
// which the scene names in the AddonDataFiller's field ("AddonsPageData":
// "catalogue.json"). The program may replace it by another file at start, before the
// scene loads (the --catalogue FILE option); its pictures are still asset paths:
//
//   Addons::Catalogue::SetCatalogueFile("/home/me/my-catalogue.json");
//   auto records = Addons::Catalogue::ReadFile("catalogue.json", "catalogue.json", assetsFolder);
//
// A file that breaks the format is refused with a CatalogueException naming the file,
// the record's index and the field, so the program does not start with it:
//   catalogue.json: /addons/3/FileSize: expected a string

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/addons/catalogue/AddonPageData.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/RegularFile.h"

namespace Addons {

class Catalogue {
public:
    Catalogue() = delete;

    static constexpr const char* DefaultFile = "catalogue.json";
    // The largest catalogue file that is read.
    static constexpr std::uintmax_t FileCap = 64 * Engine::FileCaps::MiB;

    // The file that replaces every catalogue the scene names; empty (the default)
    // keeps the scene's own. Read when the scene loads.
    static void SetCatalogueFile(std::filesystem::path file);
    static const std::filesystem::path& CatalogueFile();

    // The records of a catalogue object, in order; refusals go through the context.
    static std::vector<AddonPageDataPtr> Parse(const nlohmann::json& catalogue, Engine::LoadContext& context);
    // Reads a catalogue file; `displayName` names it in refusals and pictures are asset
    // paths of `assetsFolder`. CatalogueException for a file that cannot be read or
    // breaks the format.
    static std::vector<AddonPageDataPtr> ReadFile(const std::filesystem::path& file, const std::string& displayName,
                                                  const std::filesystem::path& assetsFolder);
    // The catalogue that a scene file names by its asset path, or the replacement file
    // when one is set.
    // With a served catalogue set up (ServedCatalogue), the last good one kept in the
    // data folder stands in for the scene's own when it is newer.
    static std::vector<AddonPageDataPtr> ReadForScene(const std::string& assetPath, Engine::LoadContext& sceneContext);
    // The Version of a catalogue file of the assets folder; 0 when it has none or
    // cannot be read.
    static std::uint64_t BundledVersion(const std::string& assetPath, const std::filesystem::path& assetsFolder);
};

}  // namespace Addons
