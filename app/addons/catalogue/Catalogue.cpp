#include "app/addons/catalogue/Catalogue.h"

#include <map>
#include <utility>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/AddonPageDataReader.h"
#include "app/addons/catalogue/CatalogueException.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetPath.h"
#include "engine/scene/SceneLoader.h"

namespace Addons {
namespace {

std::filesystem::path& ReplacementFile() {
    static std::filesystem::path file;
    return file;
}

}  // namespace

void Catalogue::SetCatalogueFile(std::filesystem::path file) { ReplacementFile() = std::move(file); }

const std::filesystem::path& Catalogue::CatalogueFile() { return ReplacementFile(); }

std::vector<AddonPageDataPtr> Catalogue::Parse(const nlohmann::json& catalogue, Engine::LoadContext& context) {
    if (!catalogue.is_object()) context.Fail("an object {\"addons\": [RECORD, ...]}");
    for (const auto& [key, value] : catalogue.items()) {
        if (key != "addons") {
            Engine::LoadContext::PathScope scope(context, key);
            context.FailAt(context.CurrentPath(), "unknown key (a catalogue has addons)");
        }
    }
    auto addons = catalogue.find("addons");
    if (addons == catalogue.end())
        context.FailAt(context.CurrentPath() + "/addons", "missing; expected a list of records");
    Engine::LoadContext::PathScope scope(context, "addons");
    if (!addons->is_array()) context.Fail("a list of records");
    std::vector<AddonPageDataPtr> records;
    records.reserve(addons->size());
    // Accepted, but worth a word: two cards that look the same, or two records whose
    // fetches would store over each other's file.
    std::map<std::pair<int, std::string>, std::string> names;
    std::map<std::string, std::string> storedFiles;
    for (std::size_t i = 0; i < addons->size(); ++i) {
        Engine::LoadContext::PathScope entry(context, std::to_string(i));
        records.push_back(AddonPageDataReader::Read((*addons)[i], context));
        bool hasEnglishName = false;
        for (const auto& name : records.back()->AddonName)
            hasEnglishName |= name.Language == Localization::LanguageCode::English;
        // Not refused: the record works, but every language without a name of its own
        // shows an empty title, since English is the fallback.
        if (!hasEnglishName) Engine::Log::Warning("catalogue record {} has no English name", context.CurrentPath());
        const AddonPageData& record = *records.back();
        for (const auto& name : record.AddonName) {
            const auto [at, fresh] =
                names.emplace(std::make_pair(static_cast<int>(name.Language), name.Item), context.CurrentPath());
            if (!fresh)
                Engine::Log::Warning("catalogue record {} has the name {:?} of record {}", context.CurrentPath(),
                                     name.Item, at->second);
        }
        const std::string stored =
            record.IsLoadFromServer ? AddonFileName::LastPathSegment(record.ServerPathToMod) : record.ModFileName;
        if (const auto [at, fresh] = storedFiles.emplace(stored, context.CurrentPath()); !fresh)
            Engine::Log::Warning("catalogue records {} and {} are both stored as {:?}", at->second,
                                 context.CurrentPath(), stored);
    }
    return records;
}

std::vector<AddonPageDataPtr> Catalogue::ReadFile(const std::filesystem::path& file, const std::string& displayName,
                                                  const std::filesystem::path& assetsFolder) {
    nlohmann::json json;
    try {
        json = Engine::SceneLoader::ReadJsonFile(file, displayName, Engine::FileCaps::Catalogue);
    } catch (const Engine::SceneLoadException& e) {
        throw CatalogueException(e.what());
    }
    CatalogueLoadContext context(displayName, assetsFolder);
    return Parse(json, context);
}

std::vector<AddonPageDataPtr> Catalogue::ReadForScene(const std::string& assetPath, Engine::LoadContext& sceneContext) {
    const auto* loader = dynamic_cast<const Engine::SceneLoader*>(&sceneContext);
    if (!loader) sceneContext.Fail("a catalogue read while a scene file loads");
    const std::filesystem::path& assetsFolder = loader->assetsFolder();
    if (!CatalogueFile().empty()) return ReadFile(CatalogueFile(), CatalogueFile().string(), assetsFolder);
    if (auto reason = Engine::CheckRelativePath(assetPath))
        sceneContext.FailAt(sceneContext.CurrentPath(), "catalogue path \"" + assetPath + "\": " + *reason);
    const std::string name = std::filesystem::path(assetPath).lexically_normal().generic_string();
    return ReadFile(Engine::ResolveInside(assetsFolder, assetPath), name, assetsFolder);
}

}  // namespace Addons
