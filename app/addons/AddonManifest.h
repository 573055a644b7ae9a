#pragma once
// What the persistent-data folder holds of the catalogue: one entry per fetched add-on
// file (its name, size and SHA-256, the address it came from, when), kept in
// "addons-manifest.json" in that folder and rewritten atomically after every fetch.
// The loader asks it whether a stored copy may be reused; the list cards and the
// add-on page ask it for their badge. One manifest serves each data folder, shared by
// everyone who asks for it.
//
//   std::shared_ptr<AddonManifest> manifest = AddonManifest::ForFolder(dataFolder);
//   manifest->Record({"castle.mcaddon", 1234, "ab12…", "https://host/castle.mcaddon", now});
//   if (manifest->BadgeFor(record) == AddonManifest::Badge::Update) ...
//   Engine::Subscription s = manifest->OnChange.Listen([] { ... });
//
// At load, an entry whose file is gone or has another size (deleted or replaced
// outside the application) is dropped; it is still told by Lost() (for "My add-ons")
// until the file is fetched again or forgotten. A manifest that cannot be read counts as
// empty: every stored copy is then fetched again, never taken on trust.
//
// An entry recorded without a digest (a fetch whose record gives none does not hash on
// its way to "ready") gets one afterwards: DigestLater works the file's SHA-256 out on
// a worker, one file at a time, and writes it into the entry only if the entry still
// names the same stored file (not recorded again or forgotten meanwhile, the file of
// the recorded size and not written since it was recorded). A digest that is running
// when its entry changes, or when the manifest goes, ends without writing anything.
//
//   manifest->Record({"castle.mcaddon", 1234, "", "https://host/castle.mcaddon", now});
//   manifest->DigestLater("castle.mcaddon");   // OnChange once the digest is in

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/addons/catalogue/AddonPageData.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace Engine {
class DiskAccess;
}

class AddonManifest : public std::enable_shared_from_this<AddonManifest> {
public:
    struct Entry {
        std::string FileName;
        std::uint64_t Size = 0;
        std::string Sha256;           // empty when it was not computed
        std::string ServerPathToMod;  // empty for a copy of a packaged add-on
        std::int64_t FetchedAt = 0;   // seconds since 1970
    };
    enum class Badge { None, Downloaded, Update };

    static constexpr const char* FileName = "addons-manifest.json";

    // Reads the folder's manifest (once per folder while someone holds it).
    static std::shared_ptr<AddonManifest> ForFolder(const std::filesystem::path& folder);

    explicit AddonManifest(std::filesystem::path folder);
    ~AddonManifest();
    AddonManifest(const AddonManifest&) = delete;
    AddonManifest& operator=(const AddonManifest&) = delete;

    const Entry* Find(const std::string& fileName) const;
    const std::map<std::string, Entry>& Entries() const { return _entries; }
    // The entries dropped because their file was gone or had another size.
    const std::map<std::string, Entry>& Lost() const { return _lost; }
    // Stores the entry (replacing one of the same name) and writes the file; a write
    // that fails is logged, and the entry still counts for this run.
    void Record(Entry entry);
    void Forget(const std::string& fileName);

    // Works out the SHA-256 of the stored file of an entry that has none, off the main
    // thread and after the digests asked for before, and writes it into the entry (see
    // above). Does nothing for an entry with a digest, one already waiting or running,
    // or a manifest not held by a shared_ptr. Main thread, with a host running.
    void DigestLater(const std::string& fileName);
    // Whether a digest asked for by DigestLater is waiting or running.
    bool IsDigesting() const { return _digest != nullptr || !_toDigest.empty(); }
    // The disk the later digests read through (the real one unless a test holds them).
    void SetDigestDisk(std::shared_ptr<Engine::DiskAccess> disk) { _digestDisk = std::move(disk); }

    // The name a record's file is stored under, and the address it comes from.
    static std::string StoredNameOf(const Addons::AddonPageData& record);
    static std::string SourceOf(const Addons::AddonPageData& record);

    // Downloaded: a copy of this record's address is stored (with the record's digest,
    // where it has one); Update: a copy of its address is stored with another digest;
    // None otherwise, also when the stored file came from somewhere else.
    Badge BadgeFor(const Addons::AddonPageData& record) const;
    // Whether the stored copy named `fileName` came from `source` and, when
    // `expectedSha256` is given, has that digest.
    bool IsCopyOf(const std::string& fileName, const std::string& source, const std::string& expectedSha256) const;

    // Raised after every change.
    Engine::Event<> OnChange;

private:
    class DigestJob;

    void Load();
    void Save() const;
    // The stored file's last write time as it is now; nullopt when it cannot be read.
    std::optional<std::filesystem::file_time_type> WrittenAt(const std::string& fileName) const;
    // Drops what waits or runs for `fileName`: its entry changed.
    void CancelDigest(const std::string& fileName);
    void StartNextDigest();
    static Engine::Task<> AwaitDigest(std::weak_ptr<AddonManifest> manifest, std::shared_ptr<DigestJob> job);
    void TakeDigest(const DigestJob& job);

    std::filesystem::path _folder;
    std::map<std::string, Entry> _entries;
    std::map<std::string, Entry> _lost;
    // When each stored file was last written as its entry was recorded or read.
    std::map<std::string, std::filesystem::file_time_type> _writtenAt;
    std::deque<std::string> _toDigest;
    std::shared_ptr<DigestJob> _digest;  // the running one
    std::shared_ptr<Engine::DiskAccess> _digestDisk;
};
