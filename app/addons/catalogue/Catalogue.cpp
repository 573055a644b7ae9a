#include "app/addons/catalogue/Catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/AddonPageDataReader.h"
#include "app/addons/catalogue/CatalogueException.h"
#include "app/addons/catalogue/CatalogueFileReader.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Url.h"
#include "engine/scene/AssetPath.h"
#include "engine/scene/SceneLoader.h"

namespace Addons {
namespace {

// A local static is constructed on the first call, so the path exists whenever it is first needed.
// The reference lets SetCatalogueFile assign to it.
std::filesystem::path& ReplacementFile() {
    static std::filesystem::path file;
    return file;
}

}  // namespace

void Catalogue::SetCatalogueFile(std::filesystem::path file) { ReplacementFile() = std::move(file); }

const std::filesystem::path& Catalogue::CatalogueFile() { return ReplacementFile(); }

namespace {

// A served catalogue's mirrors: other base addresses that serve the same catalogue,
// pictures and files (their digests keep them honest), tried in order when the first
// fails.
void CheckMirrors(const nlohmann::json& value, Engine::LoadContext& context) {
    constexpr std::size_t kMostMirrors = 16;
    constexpr std::size_t kMostMirrorBytes = 2048;
    Engine::LoadContext::PathScope scope(context, "Mirrors");
    if (!value.is_array() || value.size() > kMostMirrors)
        context.Fail("a list of at most 16 base addresses (\"https://mirror.example/addons/\", ...)");
    for (std::size_t i = 0; i < value.size(); ++i) {
        Engine::LoadContext::PathScope entry(context, std::to_string(i));
        const nlohmann::json& mirror = value[i];
        const std::string address = mirror.is_string() ? mirror.get<std::string>() : std::string();
        const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte == 0x7f || c == '\\' || c == '?' || c == '#' || c == '@';
        });
        if (address.size() > kMostMirrorBytes || !plain || !Engine::Url::IsWebAddress(address) || address.back() != '/')
            context.Fail(
                "an http:// or https:// base address ending in \"/\", without a query, a fragment, user info, "
                "spaces or control characters");
    }
}

// The top of a catalogue object: its keys, its Version, that addons is a list.
void CheckTop(const nlohmann::json& catalogue, Engine::LoadContext& context) {
    if (!catalogue.is_object()) context.Fail("an object {\"addons\": [RECORD, ...]}");
    for (const auto& [key, value] : catalogue.items()) {
        if (key == "Version") {
            // The counter of a served catalogue, which every new edition raises.
            Engine::LoadContext::PathScope scope(context, key);
            if (!value.is_number_unsigned()) context.Fail("a whole number from 0");
        } else if (key == "PictureSha256") {
            // A served catalogue's digest of each picture, so that the signature covers them.
            Engine::LoadContext::PathScope scope(context, key);
            if (!value.is_object()) context.Fail("an object {\"picture path\": \"SHA-256 in 64 hex digits\", ...}");
            for (const auto& [path, digest] : value.items()) {
                if (!digest.is_string() || !Engine::Sha256::IsHexDigest(digest.get<std::string>())) {
                    Engine::LoadContext::PathScope entry(context, path);
                    context.Fail("a SHA-256 in 64 hex digits");
                }
            }
        } else if (key == "Mirrors") {
            CheckMirrors(value, context);
        } else if (key == "Name") {
            // A served catalogue's name, which the list shows for its source.
            Engine::LoadContext::PathScope scope(context, key);
            if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>().size() > 64)
                context.Fail("a name of 1 to 64 bytes");
            for (const char c : value.get<std::string>()) {
                if (static_cast<unsigned char>(c) < 0x20 || c == '/')
                    context.Fail("a name without / or control characters");
            }
        } else if (key != "addons") {
            Engine::LoadContext::PathScope scope(context, key);
            context.FailAt(context.CurrentPath(),
                           "unknown key (a catalogue has addons, Version, Name, PictureSha256 and Mirrors)");
        }
    }
    auto addons = catalogue.find("addons");
    if (addons == catalogue.end())
        context.FailAt(context.CurrentPath() + "/addons", "missing; expected a list of records");
    Engine::LoadContext::PathScope scope(context, "addons");
    if (!addons->is_array()) context.Fail("a list of records");
}

// A key that a record holds (one of its names, its stored file), noted by its hash
// as the records come.
struct RecordKey {
    std::uint32_t hash = 0;
    std::uint32_t record = 0;
    // Which of the record's names.
    std::uint32_t item = 0;
};

std::uint32_t FoldedHash(std::size_t hash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) ^ (static_cast<std::uint64_t>(hash) >> 32));
}

// Orders the keys by hash, keeping the records' order among equal hashes: a radix sort
// in passes over memory in order, where a table of a long list's keys waits for
// memory at each key.
void SortByHash(std::vector<RecordKey>& keys) {
    constexpr unsigned kDigitBits = 11;
    constexpr std::uint32_t kDigitMask = (1u << kDigitBits) - 1;
    std::vector<RecordKey> sorted(keys.size());
    for (unsigned shift = 0; shift < 32; shift += kDigitBits) {
        std::array<std::size_t, kDigitMask + 1> starts{};
        for (const RecordKey& key : keys) ++starts[(key.hash >> shift) & kDigitMask];
        std::size_t start = 0;
        for (std::size_t& count : starts) {
            const std::size_t here = count;
            count = start;
            start += here;
        }
        for (const RecordKey& key : keys) sorted[starts[(key.hash >> shift) & kDigitMask]++] = key;
        keys.swap(sorted);
    }
}

// Calls repeat(key, firstRecord) for each key that an earlier record holds already,
// with the first record that holds it. `same(a, b)` says whether two keys are one.
template <class Same, class Repeat>
void EachRepeatedKey(std::vector<RecordKey>& keys, const Same& same, const Repeat& repeat) {
    SortByHash(keys);
    std::vector<std::size_t> firsts;
    for (std::size_t begin = 0; begin < keys.size();) {
        std::size_t end = begin + 1;
        while (end < keys.size() && keys[end].hash == keys[begin].hash) ++end;
        if (end - begin > 1) {
            // Among keys of one hash, in the records' order: the first of each key.
            firsts.clear();
            for (std::size_t i = begin; i < end; ++i) {
                bool seen = false;
                for (const std::size_t first : firsts) {
                    if (!same(keys[first], keys[i])) continue;
                    if (keys[first].record != keys[i].record) repeat(keys[i], keys[first].record);
                    seen = true;
                    break;
                }
                if (!seen) firsts.push_back(i);
            }
        }
        begin = end;
    }
}

// The name under which a record's file is stored.
std::string_view StoredName(const AddonPageData& record) {
    return record.IsLoadFromServer ? AddonFileName::LastPathSegmentIn(record.ServerPathToMod)
                                   : std::string_view(record.ModFileName);
}

std::size_t NameHash(const Localization::LocalizedString& name) {
    return std::hash<std::string_view>()(name.Item) * 31 + static_cast<std::size_t>(name.Language);
}

// Reads the records one by one, and speaks of those that are accepted but worth a
// word: two cards that look the same, or two records whose fetches would store over
// each other's file. The words come with Finish, in the records' order, so that a
// reading given up midway says nothing of records that another reading reads again.
class RecordReader {
public:
    explicit RecordReader(Engine::LoadContext& context) : _context(context), _prefix(context.CurrentPath()) {}

    void Read(std::size_t index, const nlohmann::json& value) {
        AddonPageDataPtr record;
        {
            Engine::LoadContext::PathScope addons(_context, "addons");
            Engine::LoadContext::PathScope entry(_context, std::to_string(index));
            record = AddonPageDataReader::Read(value, _context);
        }
        Add(std::move(record));
    }

    // A record read already, the next of the list: its keys are noted while it is in
    // the cache.
    void Add(AddonPageDataPtr read) {
        records.push_back(std::move(read));
        const auto at = static_cast<std::uint32_t>(records.size() - 1);
        const AddonPageData& record = *records.back();
        bool hasEnglishName = false;
        for (std::size_t i = 0; i < record.AddonName.size(); ++i) {
            const auto& name = record.AddonName[i];
            hasEnglishName |= name.Language == Localization::LanguageCode::English;
            _names.push_back({FoldedHash(NameHash(name)), at, static_cast<std::uint32_t>(i)});
        }
        // Not refused: the record works, but every language without a name of its own
        // shows an empty title, since English is the fallback.
        if (!hasEnglishName)
            _warnings.push_back({at, 0, fmt::format("catalogue record {} has no English name", PathOf(at))});
        _storedFiles.push_back({FoldedHash(std::hash<std::string_view>()(StoredName(record))), at, 0});
    }

    // Finds the look-alikes and the shared files, and says what was found.
    void Finish() {
        EachRepeatedKey(
            _names,
            [&](const RecordKey& a, const RecordKey& b) {
                return records[a.record]->AddonName[a.item] == records[b.record]->AddonName[b.item];
            },
            [&](const RecordKey& key, std::uint32_t first) {
                _warnings.push_back(
                    {key.record, 1 + key.item,
                     fmt::format("catalogue record {} has the name {:?} of record {}", PathOf(key.record),
                                 records[key.record]->AddonName[key.item].Item, PathOf(first))});
            });
        EachRepeatedKey(
            _storedFiles,
            [&](const RecordKey& a, const RecordKey& b) {
                return StoredName(*records[a.record]) == StoredName(*records[b.record]);
            },
            [&](const RecordKey& key, std::uint32_t first) {
                _warnings.push_back({key.record, kStoredOrder,
                                     fmt::format("catalogue records {} and {} are both stored as {:?}", PathOf(first),
                                                 PathOf(key.record), StoredName(*records[key.record]))});
            });
        std::stable_sort(_warnings.begin(), _warnings.end(), [](const Warning& a, const Warning& b) {
            return a.record != b.record ? a.record < b.record : a.order < b.order;
        });
        for (const Warning& warning : _warnings) Engine::Log::Warning("{}", warning.text);
        _warnings.clear();
        _names.clear();
        _storedFiles.clear();
    }

    std::vector<AddonPageDataPtr> records;

private:
    // A word about a record; a record's words come in their order: its English name,
    // its names as listed, its stored file.
    struct Warning {
        std::uint32_t record = 0;
        std::uint32_t order = 0;
        std::string text;
    };
    static constexpr std::uint32_t kStoredOrder = ~std::uint32_t{0};

    std::string PathOf(std::size_t record) const { return _prefix + "/addons/" + std::to_string(record); }

    Engine::LoadContext& _context;
    const std::string _prefix;
    std::vector<RecordKey> _names;
    std::vector<RecordKey> _storedFiles;
    std::vector<Warning> _warnings;
};

}  // namespace

std::vector<AddonPageDataPtr> Catalogue::Parse(const nlohmann::json& catalogue, Engine::LoadContext& context) {
    CheckTop(catalogue, context);
    const nlohmann::json& addons = catalogue["addons"];
    RecordReader reader(context);
    reader.records.reserve(addons.size());
    try {
        for (std::size_t i = 0; i < addons.size(); ++i) reader.Read(i, addons[i]);
    } catch (...) {
        reader.Finish();  // the words about the records before the refused one
        throw;
    }
    reader.Finish();
    return std::move(reader.records);
}

std::vector<AddonPageDataPtr> Catalogue::ReadFile(const std::filesystem::path& file, const std::string& displayName,
                                                  const std::filesystem::path& assetsFolder) {
    CatalogueLoadContext context(displayName, assetsFolder);
    // The fast path reads any length of list in little memory; what it leaves, the
    // general reader below reads whole, and says what is wrong with it.
    // Each record is looked at as it is read, while it is in the cache.
    {
        RecordReader reader(context);
        const auto contents =
            ReadCatalogueFile(file, context, [&](AddonPageDataPtr record) { reader.Add(std::move(record)); });
        bool topHolds = contents.has_value();
        try {
            if (topHolds) CheckTop(contents->top, context);
        } catch (const CatalogueException&) {
            topHolds = false;
        }
        if (topHolds) {
            reader.Finish();
            return std::move(reader.records);
        }
    }
    std::string text;
    try {
        text = Engine::ReadRegularFile(file, Catalogue::FileCap);
    } catch (const Engine::Exception& e) {
        throw CatalogueException(displayName + ": cannot read the file " + e.what());
    }
    RecordReader reader(context);
    nlohmann::json top;
    try {
        // Each record is read as soon as it is parsed, so the file's records are never
        // all held as JSON at once.
        top = Engine::SceneLoader::ParseJsonTextStreaming(
            text, displayName, "addons",
            [&](std::size_t index, nlohmann::json& record) { reader.Read(index, record); });
    } catch (const Engine::SceneLoadException& e) {
        reader.Finish();
        throw CatalogueException(e.what());
    } catch (...) {
        reader.Finish();  // the words about the records before the refused one
        throw;
    }
    reader.Finish();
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
    // Pictures are assets of the folder the scene file's own assets come from.
    const auto* file = dynamic_cast<const Engine::FileLoadContext*>(&sceneContext);
    if (!file) sceneContext.Fail("a catalogue read while a scene file loads");
    const std::filesystem::path& assetsFolder = file->assetsFolder();
    if (!CatalogueFile().empty()) return ReadFile(CatalogueFile(), CatalogueFile().string(), assetsFolder);
    if (ServedCatalogue::IsEnabled() && Engine::Host::HasCurrent()) {
        // The bundled catalogue's Version is the floor that a kept or served one must pass.
        ServedCatalogue::SetMainKeptVersion(BundledVersion(assetPath, assetsFolder));
        if (auto kept = ServedCatalogue::ReadKept(Engine::Host::Current().paths().persistentDataPath)) return *kept;
    }
    if (auto reason = Engine::CheckRelativePath(assetPath))
        sceneContext.FailAt(sceneContext.CurrentPath(), "catalogue path \"" + assetPath + "\": " + *reason);
    const std::string name = std::filesystem::path(assetPath).lexically_normal().generic_string();
    return ReadFile(Engine::ResolveInside(assetsFolder, assetPath), name, assetsFolder);
}

}  // namespace Addons
