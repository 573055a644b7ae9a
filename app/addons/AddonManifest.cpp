/*
 * Keeps the entries of stored add-on files in memory and mirrors them to a JSON file in their
 * folder. Loading compares the listed files with the disk and sorts them into present and lost;
 * recording, forgetting and a finished digest then change those maps, save and raise OnChange.
 * Missing digests pass through a queue: StartNextDigest starts a worker job, AwaitDigest resumes
 * when it ends, TakeDigest stores the result, and the next name follows. The maps have no lock, so
 * callers stay on the main thread; the worker writes only to its job's own result.
 */
#include "app/addons/AddonManifest.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/addons/AddonFileName.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerTask.h"
#include "engine/host/Host.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DiskAccess.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Sha256.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"

namespace {

using nlohmann::json;

}  // namespace

// The digest of one stored file, on a worker; what the entry and the file were as it
// started, to compare with once it is known. Stopping or destroying the job stops the
// reading; destroying it waits for the worker.
class AddonManifest::DigestJob {
public:
    DigestJob(Entry recorded, std::filesystem::file_time_type written, const std::filesystem::path& file,
              std::shared_ptr<Engine::DiskAccess> disk)
        : entry(std::move(recorded)), writtenAt(written) {
        // The worker gets its own copies and a share of the result, never `this`, so it reads no
        // member of the job or the manifest while the main thread uses them.
        _work.Start([result = _result, file, disk = std::move(disk)](const std::atomic<bool>& stop) {
            *result = Engine::Sha256::OfFile(file, disk.get(), &stop);
        });
    }
    void Stop() { _work.RequestStop(); }
    Engine::ConditionAwaiter Finished() const { return _work.Finished(); }
    // Read once Finished() has resumed; nullopt when the file could not be read or the job was stopped.
    const std::optional<std::string>& Result() const { return *_result; }

    // A copy, not a reference into the map: TakeDigest compares it with the entry as it is by
    // then.
    const Entry entry;
    const std::filesystem::file_time_type writtenAt;

private:
    std::shared_ptr<std::optional<std::string>> _result = std::make_shared<std::optional<std::string>>();
    Engine::WorkerTask _work;  // last: its destructor waits for the worker
};

std::shared_ptr<AddonManifest> AddonManifest::ForFolder(const std::filesystem::path& folder) {
    // Main thread only, like every user of the manifest.
    static std::map<std::filesystem::path, std::weak_ptr<AddonManifest>> open;
    // "data/./addons" and "data/addons" get one key. The disk is not asked, so the folder need not
    // exist yet.
    const std::filesystem::path key = folder.lexically_normal();
    // The map holds weak pointers: once the last holder lets go, lock() gives null and the file is
    // read anew.
    if (auto existing = open[key].lock()) return existing;
    auto manifest = std::make_shared<AddonManifest>(key);
    open[key] = manifest;
    return manifest;
}

// Load runs before a shared_ptr owns the object, so nothing in it may rely on weak_from_this();
// DigestLater would do nothing there.
AddonManifest::AddonManifest(std::filesystem::path folder) : _folder(std::move(folder)) { Load(); }

AddonManifest::~AddonManifest() {
    // The task that awaits it may hold it longer: it ends without writing anything.
    if (_digest) _digest->Stop();
}

std::optional<std::filesystem::file_time_type> AddonManifest::WrittenAt(const std::string& fileName) const {
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(_folder / fileName, error);
    if (error) return std::nullopt;
    return time;
}

void AddonManifest::Load() {
    const std::filesystem::path file = _folder / FileName;
    std::error_code error;
    // No manifest yet, as on a first run, is no error: the maps stay empty and nothing is logged.
    if (!std::filesystem::exists(file, error)) return;
    json root;
    try {
        // A manifest lists the stored add-ons: a few hundred entries at most.
        root = Engine::SceneLoader::ReadJsonFile(file, file.string(), 8 * Engine::FileCaps::Settings);
    } catch (const Engine::SceneLoadException& e) {
        Engine::Log::Warning("AddonManifest: {}; stored add-ons will be fetched again", e.what());
        return;
    }
    // Valid JSON of another shape ends here too, before "lost" is read, so a root without a
    // "files" array yields neither map.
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
        // value() throws for an item that is no object or a field of the wrong type; the catch
        // skips that item alone. A missing field only takes its default, and an empty or unsafe
        // name is left to IsSafe.
        for (const json& item : root["lost"]) {
            try {
                Entry entry = read(item);
                // The key is read before the move takes place: std::move is only a cast, and the
                // assignment runs after the subscript.
                if (AddonFileName::IsSafe(entry.FileName)) _lost[entry.FileName] = std::move(entry);
            } catch (const std::exception&) {
            }
        }
    }
    // Read after "lost", so that what the disk shows now overrides an older lost entry of the same
    // name.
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
        // Anything but a regular file counts as size -1, which wraps to the largest value and so
        // differs from a real recorded size. With Size 1234, a file of 1200 bytes is dropped just
        // like a missing one.
        const std::uintmax_t size = std::filesystem::is_regular_file(stored, error)
                                        ? std::filesystem::file_size(stored, error)
                                        : static_cast<std::uintmax_t>(-1);
        if (error || size != entry.Size) {
            dropped = true;
            _lost[entry.FileName] = std::move(entry);
            continue;
        }
        _lost.erase(entry.FileName);
        // Without a time the entry still counts, but StartNextDigest will pass it over.
        if (const auto time = WrittenAt(entry.FileName)) _writtenAt[entry.FileName] = *time;
        _entries[entry.FileName] = std::move(entry);
    }
    // Writes the move from "files" to "lost" at once, so the next start still knows of it. Skipped
    // malformed items do not cause a write; they vanish with the next save.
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
    // The key is left out when nothing is lost; Load accepts a manifest without it.
    if (!_lost.empty()) root["lost"] = write(_lost);
    const std::string text = root.dump(2) + "\n";
    const std::filesystem::path file = _folder / FileName;
    // A folder that cannot be made is not reported here: the write below then fails and logs it.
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
    // A copy, because the entry is moved into the map below while the name is still needed.
    std::string name = entry.FileName;
    // Comes first, so that a digest of the replaced file cannot end up in the new entry.
    CancelDigest(name);
    _lost.erase(name);
    if (const auto time = WrittenAt(name)) {
        _writtenAt[name] = *time;
    } else {
        // A time left from the earlier file must not stand for this one.
        _writtenAt.erase(name);
    }
    _entries[name] = std::move(entry);
    Save();
    OnChange.Raise();
}

void AddonManifest::Forget(const std::string& fileName) {
    CancelDigest(fileName);
    _writtenAt.erase(fileName);
    // Both erases run, since + does not short-circuit. An unknown name changes nothing, so it
    // neither saves nor raises OnChange. The stored file itself is not touched.
    if (_entries.erase(fileName) + _lost.erase(fileName) == 0) return;
    Save();
    OnChange.Raise();
}

void AddonManifest::DigestLater(const std::string& fileName) {
    const Entry* entry = Find(fileName);
    // AwaitDigest needs a weak pointer to this object and a host to run on; without either, the
    // request is dropped instead of queued.
    if (!entry || !entry->Sha256.empty() || weak_from_this().expired() || !Engine::Host::HasCurrent()) return;
    if (std::find(_toDigest.begin(), _toDigest.end(), fileName) != _toDigest.end()) return;
    if (_digest && _digest->entry.FileName == fileName) return;
    _toDigest.push_back(fileName);
    StartNextDigest();
}

void AddonManifest::CancelDigest(const std::string& fileName) {
    // Must precede StartNextDigest below, which could otherwise start the same name again.
    std::erase(_toDigest, fileName);
    if (!_digest || _digest->entry.FileName != fileName) return;
    _digest->Stop();
    // Does not wait for the worker while the awaiting task still shares the job. Clearing the
    // pointer is what tells that task, on resuming, that its result is no longer wanted.
    _digest.reset();
    StartNextDigest();
}

void AddonManifest::StartNextDigest() {
    // The host that ran when they were asked for has gone: nothing would hear their end.
    if (!Engine::Host::HasCurrent()) _toDigest.clear();
    // Ends as soon as one job has started, or when no name is left; names that no longer qualify
    // are passed over on the way.
    while (!_digest && !_toDigest.empty()) {
        const std::string name = _toDigest.front();
        _toDigest.pop_front();
        const Entry* entry = Find(name);
        const auto recorded = _writtenAt.find(name);
        // Only the very file that was recorded: one written since may hold other bytes.
        if (!entry || !entry->Sha256.empty() || recorded == _writtenAt.end() || WrittenAt(name) != recorded->second) {
            // An unreadable time is nullopt, which is unequal to the recorded time, so a vanished
            // file is passed over as well.
            continue;
        }
        try {
            _digest = std::make_shared<DigestJob>(*entry, recorded->second, _folder / name, _digestDisk);
        } catch (const std::exception& e) {
            Engine::Log::Warning("AddonManifest: cannot work out the SHA-256 of {}: {}", name, e.what());
            // The name has already left the queue, so a job that cannot start is not tried again
            // until DigestLater is called anew.
            continue;
        }
        // _digest is set before the task starts, because AwaitDigest compares its job with it. The
        // weak pointer keeps a waiting task from holding the manifest alive.
        Engine::Host::Current().tasks().Start(AwaitDigest(weak_from_this(), _digest));
    }
}

// Static, with its parameters by value: the manifest may be destroyed during the wait, so members
// are reached only through the locked pointer.
Engine::Task<> AddonManifest::AwaitDigest(std::weak_ptr<AddonManifest> manifest, std::shared_ptr<DigestJob> job) {
    auto finished = job->Finished();
    co_await finished;
    const std::shared_ptr<AddonManifest> self = manifest.lock();
    // A job stopped because its entry changed is no longer the manifest's.
    if (!self || self->_digest != job) co_return;
    // Cleared before TakeDigest raises OnChange, so a listener finds IsDigesting() false when
    // nothing else waits, and may itself call Record, Forget or DigestLater.
    self->_digest.reset();
    self->TakeDigest(*job);
    self->StartNextDigest();
}

void AddonManifest::TakeDigest(const DigestJob& job) {
    const std::string& name = job.entry.FileName;
    const auto found = _entries.find(name);
    // An unread file or a vanished entry is not queued again; an entry that is still there stays
    // without a digest.
    if (!job.Result() || found == _entries.end()) return;
    Entry& entry = found->second;
    // The entry and its file are still what they were when the reading started.
    const bool sameEntry = entry.Sha256.empty() && entry.Size == job.entry.Size &&
                           entry.FetchedAt == job.entry.FetchedAt && entry.ServerPathToMod == job.entry.ServerPathToMod;
    std::error_code error;
    const std::filesystem::path file = _folder / name;
    // Size alone is not enough: a file of 1234 bytes rewritten with 1234 others during the reading
    // is told only by its write time.
    const bool sameFile = std::filesystem::is_regular_file(file, error) &&
                          std::filesystem::file_size(file, error) == entry.Size && !error &&
                          WrittenAt(name) == job.writtenAt;
    if (!sameEntry || !sameFile) {
        Engine::Log::Info("AddonManifest: {} changed while its SHA-256 was worked out; it keeps none", name);
        return;
    }
    entry.Sha256 = *job.Result();
    Save();
    OnChange.Raise();
}

std::string AddonManifest::StoredNameOf(const Addons::AddonPageData& record) {
    return record.IsLoadFromServer ? AddonFileName::LastPathSegment(record.ServerPathToMod) : record.ModFileName;
}

std::string AddonManifest::SourceOf(const Addons::AddonPageData& record) {
    // The empty string matches the empty ServerPathToMod of packaged copies, so a packaged and a
    // downloaded file of one name are told apart.
    return record.IsLoadFromServer ? record.ServerPathToMod : std::string();
}

bool AddonManifest::IsCopyOf(const std::string& fileName, const std::string& source,
                             const std::string& expectedSha256) const {
    const Entry* entry = Find(fileName);
    if (!entry || entry->ServerPathToMod != source) return false;
    // Only the expected digest is normalized; the entry's is compared as it was stored. An entry
    // still without one does not match a real digest.
    return expectedSha256.empty() || Engine::Sha256::Normalized(expectedSha256) == entry->Sha256;
}

AddonManifest::Badge AddonManifest::BadgeFor(const Addons::AddonPageData& record) const {
    const Entry* entry = Find(StoredNameOf(record));
    // Two addresses ending in "castle.mcaddon" share one stored name; the copy gives a badge only
    // to the record whose address it came from.
    if (!entry || entry->ServerPathToMod != SourceOf(record)) return Badge::None;
    // A record without a digest has nothing to compare, so it never shows Update.
    if (!record.Sha256.empty() && Engine::Sha256::Normalized(record.Sha256) != entry->Sha256) return Badge::Update;
    return Badge::Downloaded;
}
