#pragma once
// The sources of the add-on list: each is a served catalogue with its own address,
// public key and name (the name its signed catalogue gives), kept in the user's
// order in DATA/sources/sources.json, each with a folder of its own under
// DATA/sources/ (FolderName: from its address, so two sources never share one).
// A source is written here only once its first catalogue has been fetched and
// checked; the caller does that before Add.
//
//   auto sources = Addons::CatalogueSources::Read(dataFolder);
//   if (auto why = Addons::CatalogueSources::Refusal(url, key, sources)) show(*why);
//   sources.push_back({url, key, name});
//   Addons::CatalogueSources::Write(dataFolder, sources);
//
// The list merges the records of the sources that are on (Merge): a record that
// two sources both have (the same file name) shows once, from the first source in
// the user's order, and names the others (alsoIn).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"

namespace Addons {

struct CatalogueSource {
    std::string url;
    std::string publicKey;  // base64 of the raw Ed25519 key
    std::string name;
    bool enabled = true;

    // The first 16 hex digits of the SHA-256 of the address.
    std::string FolderName() const;
    friend bool operator==(const CatalogueSource&, const CatalogueSource&) = default;
};

class CatalogueSources {
public:
    CatalogueSources() = delete;

    // The longest address a source may have.
    static constexpr std::size_t kMostUrlBytes = 2048;

    static std::filesystem::path Folder(const std::filesystem::path& dataFolder);
    static std::filesystem::path File(const std::filesystem::path& dataFolder);

    // The sources kept, in order; none when there is no file. An entry that is not
    // a usable source is left out with a warning; a file that is not a list of them
    // is moved aside with a warning, as the settings are.
    static std::vector<CatalogueSource> Read(const std::filesystem::path& dataFolder);
    // Writes the list whole (a temporary file renamed over the old one); throws the
    // I/O family when it cannot.
    static void Write(const std::filesystem::path& dataFolder, const std::vector<CatalogueSource>& sources);

    // Why a source of this address and key cannot be added, or nullopt: an address
    // that is not http(s), too long, with a query, a fragment, user info or a control
    // character, that names no file, or that is a source already; a text that is no
    // Ed25519 public key.
    static std::optional<std::string> Refusal(const std::string& url, const std::string& publicKey,
                                              const std::vector<CatalogueSource>& existing);

    struct Merged {
        AddonPageDataPtr record;
        std::size_t source = 0;           // index into the sources given
        std::vector<std::size_t> alsoIn;  // other sources with the same file name
    };
    // The records of each source (by the sources' order), merged.
    static std::vector<Merged> Merge(const std::vector<std::vector<AddonPageDataPtr>>& bySource);
    // The file name that makes two records the same add-on.
    static std::string FileNameOf(const AddonPageData& record);
};

}  // namespace Addons
