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

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/addons/catalogue/AddonPageData.h"
#include "engine/core/Event.h"

class AddonManifest {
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

    const Entry* Find(const std::string& fileName) const;
    const std::map<std::string, Entry>& Entries() const { return _entries; }
    // The entries dropped because their file was gone or had another size.
    const std::map<std::string, Entry>& Lost() const { return _lost; }
    // Stores the entry (replacing one of the same name) and writes the file; a write
    // that fails is logged, and the entry still counts for this run.
    void Record(Entry entry);
    void Forget(const std::string& fileName);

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
    void Load();
    void Save() const;

    std::filesystem::path _folder;
    std::map<std::string, Entry> _entries;
    std::map<std::string, Entry> _lost;
};
