#include "app/addons/catalogue/Catalogue.h"

#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/AddonPageDataReader.h"
#include "app/addons/catalogue/CatalogueException.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/RegularFile.h"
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

namespace {

// The top of a catalogue object: its keys, its Version, that addons is a list.
void CheckTop(const nlohmann::json& catalogue, Engine::LoadContext& context) {
    if (!catalogue.is_object()) context.Fail("an object {\"addons\": [RECORD, ...]}");
    for (const auto& [key, value] : catalogue.items()) {
        if (key == "Version") {
            // The counter of a served catalogue, which every new edition raises.
            Engine::LoadContext::PathScope scope(context, key);
            if (!value.is_number_unsigned()) context.Fail("a whole number from 0");
        } else if (key != "addons") {
            Engine::LoadContext::PathScope scope(context, key);
            context.FailAt(context.CurrentPath(), "unknown key (a catalogue has addons and Version)");
        }
    }
    auto addons = catalogue.find("addons");
    if (addons == catalogue.end())
        context.FailAt(context.CurrentPath() + "/addons", "missing; expected a list of records");
    Engine::LoadContext::PathScope scope(context, "addons");
    if (!addons->is_array()) context.Fail("a list of records");
}

// Reads the records one by one, and speaks of those that are accepted but worth a
// word: two cards that look the same, or two records whose fetches would store over
// each other's file.
class RecordReader {
public:
    explicit RecordReader(Engine::LoadContext& context) : _context(context), _prefix(context.CurrentPath()) {}

    void Read(std::size_t index, const nlohmann::json& value) {
        Engine::LoadContext::PathScope addons(_context, "addons");
        Engine::LoadContext::PathScope entry(_context, std::to_string(index));
        records.push_back(AddonPageDataReader::Read(value, _context));
        const AddonPageData& record = *records.back();
        bool hasEnglishName = false;
        for (const auto& name : record.AddonName)
            hasEnglishName |= name.Language == Localization::LanguageCode::English;
        // Not refused: the record works, but every language without a name of its own
        // shows an empty title, since English is the fallback.
        if (!hasEnglishName) Engine::Log::Warning("catalogue record {} has no English name", _context.CurrentPath());
        // The names are looked up in the records themselves, which the list keeps.
        for (const auto& name : record.AddonName) {
            const auto [at, fresh] = _names.emplace(Name{static_cast<int>(name.Language), name.Item}, index);
            if (!fresh)
                Engine::Log::Warning("catalogue record {} has the name {:?} of record {}", _context.CurrentPath(),
                                     name.Item, PathOf(at->second));
        }
        std::string stored =
            record.IsLoadFromServer ? AddonFileName::LastPathSegment(record.ServerPathToMod) : record.ModFileName;
        if (const auto [at, fresh] = _storedFiles.emplace(std::move(stored), index); !fresh)
            Engine::Log::Warning("catalogue records {} and {} are both stored as {:?}", PathOf(at->second),
                                 _context.CurrentPath(), at->first);
    }

    std::vector<AddonPageDataPtr> records;

private:
    struct Name {
        int language;
        std::string_view item;
        bool operator==(const Name&) const = default;
    };
    struct NameHash {
        std::size_t operator()(const Name& n) const {
            return std::hash<std::string_view>()(n.item) * 31 + static_cast<std::size_t>(n.language);
        }
    };

    std::string PathOf(std::size_t index) const { return _prefix + "/addons/" + std::to_string(index); }

    Engine::LoadContext& _context;
    const std::string _prefix;
    // Which record a name (its language and text) or a stored file belongs to.
    std::unordered_map<Name, std::size_t, NameHash> _names;
    std::unordered_map<std::string, std::size_t> _storedFiles;
};

}  // namespace

std::vector<AddonPageDataPtr> Catalogue::Parse(const nlohmann::json& catalogue, Engine::LoadContext& context) {
    CheckTop(catalogue, context);
    const nlohmann::json& addons = catalogue["addons"];
    RecordReader reader(context);
    reader.records.reserve(addons.size());
    for (std::size_t i = 0; i < addons.size(); ++i) reader.Read(i, addons[i]);
    return std::move(reader.records);
}

std::vector<AddonPageDataPtr> Catalogue::ReadFile(const std::filesystem::path& file, const std::string& displayName,
                                                  const std::filesystem::path& assetsFolder) {
    std::string text;
    try {
        text = Engine::ReadRegularFile(file, Engine::FileCaps::Catalogue);
    } catch (const Engine::Exception& e) {
        throw CatalogueException(displayName + ": cannot read the file " + e.what());
    }
    CatalogueLoadContext context(displayName, assetsFolder);
    RecordReader reader(context);
    nlohmann::json top;
    try {
        // Each record is read as soon as it is parsed, so the file's records are never
        // all held as JSON at once.
        top = Engine::SceneLoader::ParseJsonTextStreaming(
            text, displayName, "addons",
            [&](std::size_t index, nlohmann::json& record) { reader.Read(index, record); });
    } catch (const Engine::SceneLoadException& e) {
        throw CatalogueException(e.what());
    }
    CheckTop(top, context);
    return std::move(reader.records);
}

std::uint64_t Catalogue::BundledVersion(const std::string& assetPath, const std::filesystem::path& assetsFolder) {
    if (Engine::CheckRelativePath(assetPath)) return 0;
    try {
        const auto json = Engine::SceneLoader::ReadJsonFile(Engine::ResolveInside(assetsFolder, assetPath), assetPath);
        return ServedCatalogue::VersionOf(json).value_or(0);
    } catch (const Engine::SceneLoadException&) {
        return 0;  // the reading proper refuses it
    }
}

std::vector<AddonPageDataPtr> Catalogue::ReadForScene(const std::string& assetPath, Engine::LoadContext& sceneContext) {
    const auto* loader = dynamic_cast<const Engine::SceneLoader*>(&sceneContext);
    if (!loader) sceneContext.Fail("a catalogue read while a scene file loads");
    const std::filesystem::path& assetsFolder = loader->assetsFolder();
    if (!CatalogueFile().empty()) return ReadFile(CatalogueFile(), CatalogueFile().string(), assetsFolder);
    if (ServedCatalogue::IsEnabled() && Engine::Host::HasCurrent()) {
        // The bundled catalogue's Version is the floor that a kept or served one must pass.
        ServedCatalogue::SetKeptVersion(BundledVersion(assetPath, assetsFolder));
        if (auto kept = ServedCatalogue::ReadKept(Engine::Host::Current().paths().persistentDataPath)) return *kept;
    }
    if (auto reason = Engine::CheckRelativePath(assetPath))
        sceneContext.FailAt(sceneContext.CurrentPath(), "catalogue path \"" + assetPath + "\": " + *reason);
    const std::string name = std::filesystem::path(assetPath).lexically_normal().generic_string();
    return ReadFile(Engine::ResolveInside(assetsFolder, assetPath), name, assetsFolder);
}

}  // namespace Addons
