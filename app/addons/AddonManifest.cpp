#include "app/addons/AddonManifest.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "app/addons/AddonFileName.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Sha256.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"

namespace {

using nlohmann::json;

}  // namespace

std::shared_ptr<AddonManifest> AddonManifest::ForFolder(const std::filesystem::path& folder) {
    // Main thread only, like every user of the manifest.
    static std::map<std::filesystem::path, std::weak_ptr<AddonManifest>> open;
    const std::filesystem::path key = folder.lexically_normal();
    if (auto existing = open[key].lock()) return existing;
    auto manifest = std::make_shared<AddonManifest>(key);
    open[key] = manifest;
    return manifest;
}

AddonManifest::AddonManifest(std::filesystem::path folder) : _folder(std::move(folder)) { Load(); }

void AddonManifest::Load() {
    const std::filesystem::path file = _folder / FileName;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    json root;
    try {
        // A manifest lists the stored add-ons: a few hundred entries at most.
        root = Engine::SceneLoader::ReadJsonFile(file, file.string(), 8 * Engine::FileCaps::Settings);
    } catch (const Engine::SceneLoadException& e) {
        Engine::Log::Warning("AddonManifest: {}; stored add-ons will be fetched again", e.what());
        return;
    }
    if (!root.is_object() || !root.contains("files") || !root["files"].is_array()) {
        Engine::Log::Warning("AddonManifest: {} is not a manifest; stored add-ons will be fetched again",
                             file.string());
        return;
    }
    bool dropped = false;
    auto read = [](const json& item) {
        Entry entry;
        entry.FileName = item.value("FileName", "");
        entry.Size = item.value("Size", std::uint64_t{0});
        entry.Sha256 = item.value("Sha256", "");
        entry.ServerPathToMod = item.value("ServerPathToMod", "");
        entry.FetchedAt = item.value("FetchedAt", std::int64_t{0});
        return entry;
    };
    if (root.contains("lost") && root["lost"].is_array()) {
        for (const json& item : root["lost"]) {
            try {
                Entry entry = read(item);
                if (AddonFileName::IsSafe(entry.FileName)) _lost[entry.FileName] = std::move(entry);
            } catch (const std::exception&) {
            }
        }
    }
    for (const json& item : root["files"]) {
        if (!item.is_object()) continue;
        Entry entry;
        try {
            entry.FileName = item.value("FileName", "");
            entry.Size = item.value("Size", std::uint64_t{0});
            entry.Sha256 = item.value("Sha256", "");
            entry.ServerPathToMod = item.value("ServerPathToMod", "");
            entry.FetchedAt = item.value("FetchedAt", std::int64_t{0});
        } catch (const std::exception&) {
            continue;
        }
        if (!AddonFileName::IsSafe(entry.FileName)) continue;
        // A copy removed or replaced outside the application is no longer ours.
        const std::filesystem::path stored = _folder / entry.FileName;
        const std::uintmax_t size = std::filesystem::is_regular_file(stored, error)
                                        ? std::filesystem::file_size(stored, error)
                                        : static_cast<std::uintmax_t>(-1);
        if (error || size != entry.Size) {
            dropped = true;
            _lost[entry.FileName] = std::move(entry);
            continue;
        }
        _lost.erase(entry.FileName);
        _entries[entry.FileName] = std::move(entry);
    }
    if (dropped) Save();
}

void AddonManifest::Save() const {
    auto write = [](const std::map<std::string, Entry>& entries) {
        json files = json::array();
        for (const auto& [name, entry] : entries) {
            files.push_back({{"FileName", entry.FileName},
                             {"Size", entry.Size},
                             {"Sha256", entry.Sha256},
                             {"ServerPathToMod", entry.ServerPathToMod},
                             {"FetchedAt", entry.FetchedAt}});
        }
        return files;
    };
    json root{{"files", write(_entries)}};
    if (!_lost.empty()) root["lost"] = write(_lost);
    const std::string text = root.dump(2) + "\n";
    const std::filesystem::path file = _folder / FileName;
    std::error_code ignored;
    std::filesystem::create_directories(_folder, ignored);
    // A crash leaves the old manifest or the new one.
    try {
        Engine::WriteFileAtomically(file, text);
    } catch (const Engine::Exception& e) {
        Engine::Log::Warning("AddonManifest: cannot write {}: {}", file.string(), e.what());
    }
}

const AddonManifest::Entry* AddonManifest::Find(const std::string& fileName) const {
    const auto it = _entries.find(fileName);
    return it == _entries.end() ? nullptr : &it->second;
}

void AddonManifest::Record(Entry entry) {
    std::string name = entry.FileName;
    _lost.erase(name);
    _entries[name] = std::move(entry);
    Save();
    OnChange.Raise();
}

void AddonManifest::Forget(const std::string& fileName) {
    if (_entries.erase(fileName) + _lost.erase(fileName) == 0) return;
    Save();
    OnChange.Raise();
}

std::string AddonManifest::StoredNameOf(const Addons::AddonPageData& record) {
    return record.IsLoadFromServer ? AddonFileName::LastPathSegment(record.ServerPathToMod) : record.ModFileName;
}

std::string AddonManifest::SourceOf(const Addons::AddonPageData& record) {
    return record.IsLoadFromServer ? record.ServerPathToMod : std::string();
}

bool AddonManifest::IsCopyOf(const std::string& fileName, const std::string& source,
                             const std::string& expectedSha256) const {
    const Entry* entry = Find(fileName);
    if (!entry || entry->ServerPathToMod != source) return false;
    return expectedSha256.empty() || Engine::Sha256::Normalized(expectedSha256) == entry->Sha256;
}

AddonManifest::Badge AddonManifest::BadgeFor(const Addons::AddonPageData& record) const {
    const Entry* entry = Find(StoredNameOf(record));
    if (!entry || entry->ServerPathToMod != SourceOf(record)) return Badge::None;
    if (!record.Sha256.empty() && Engine::Sha256::Normalized(record.Sha256) != entry->Sha256) return Badge::Update;
    return Badge::Downloaded;
}
