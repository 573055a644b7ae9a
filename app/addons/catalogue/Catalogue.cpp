#include "app/addons/catalogue/Catalogue.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

// Which record first gave a key that the records themselves hold (a name, a stored
// file): an open-addressing table of (hash, record) pairs, so that a list of 100,000
// records costs one probe a key and no allocation a key.
class FirstRecords {
public:
    // The record that gave the key before, or `record` after noting it as the first.
    // `holdsKey(r)` says whether record r holds the key.
    template <class HoldsKey>
    std::size_t Note(std::size_t hash, std::size_t record, const HoldsKey& holdsKey) {
        if ((_used + 1) * 2 > _slots.size()) Grow();
        const auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = folded & mask;; i = (i + 1) & mask) {
            Slot& slot = _slots[i];
            if (slot.record == kEmpty) {
                slot = Slot{folded, static_cast<std::uint32_t>(record)};
                ++_used;
                return record;
            }
            if (slot.hash == folded && holdsKey(slot.record)) return slot.record;
        }
    }

private:
    // Slots are small, so that the table of a long list stays in the cache.
    static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t record = kEmpty;
    };

    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(1024, _slots.size() * 2));
        old.swap(_slots);
        const std::size_t mask = _slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.record == kEmpty) continue;
            std::size_t i = slot.hash & mask;
            while (_slots[i].record != kEmpty) i = (i + 1) & mask;
            _slots[i] = slot;
        }
    }

    std::vector<Slot> _slots;
    std::size_t _used = 0;
};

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
// each other's file.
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
        Add(index, std::move(record));
    }

    // A record read already: only the words about it.
    void Add(std::size_t index, AddonPageDataPtr read) {
        // The record's path is written out only for a warning.
        records.push_back(std::move(read));
        const std::size_t at = records.size() - 1;
        const AddonPageData& record = *records.back();
        bool hasEnglishName = false;
        for (const auto& name : record.AddonName)
            hasEnglishName |= name.Language == Localization::LanguageCode::English;
        // Not refused: the record works, but every language without a name of its own
        // shows an empty title, since English is the fallback.
        if (!hasEnglishName) Engine::Log::Warning("catalogue record {} has no English name", PathOf(index));
        // The names are looked up in the records themselves, which the list keeps.
        for (const auto& name : record.AddonName) {
            const std::size_t first = _names.Note(NameHash(name), at, [&](std::size_t other) {
                for (const auto& given : records[other]->AddonName)
                    if (given.Language == name.Language && given.Item == name.Item) return true;
                return false;
            });
            if (first != at)
                Engine::Log::Warning("catalogue record {} has the name {:?} of record {}", PathOf(index), name.Item,
                                     PathOf(first));
        }
        const std::string_view stored = StoredName(record);
        const std::size_t first = _storedFiles.Note(std::hash<std::string_view>()(stored), at, [&](std::size_t other) {
            return StoredName(*records[other]) == stored;
        });
        if (first != at)
            Engine::Log::Warning("catalogue records {} and {} are both stored as {:?}", PathOf(first), PathOf(index),
                                 stored);
    }

    std::vector<AddonPageDataPtr> records;

private:
    std::string PathOf(std::size_t record) const { return _prefix + "/addons/" + std::to_string(record); }

    Engine::LoadContext& _context;
    const std::string _prefix;
    // Which record a name (its language and text) or a stored file belongs to first.
    FirstRecords _names;
    FirstRecords _storedFiles;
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
    CatalogueLoadContext context(displayName, assetsFolder);
    // The fast path reads any length of list in little memory; what it leaves, the
    // general reader below reads whole, and says what is wrong with it.
    if (auto contents = ReadCatalogueFile(file, context)) {
        bool topHolds = true;
        try {
            CheckTop(contents->top, context);
        } catch (const CatalogueException&) {
            topHolds = false;
        }
        if (topHolds) {
            RecordReader reader(context);
            reader.records.reserve(contents->records.size());
            for (std::size_t i = 0; i < contents->records.size(); ++i) reader.Add(i, std::move(contents->records[i]));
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
