#pragma once
// Which add-on the loader fetches and opens: the add-on page hands it over whole
// (AddonLoader::SetRequest) when it is filled with a record.
//
//   loader.SetRequest({.IsLoadFromServer = true, .ServerPathToMod = "http://127.0.0.1:8080/castle.mcaddon",
//                      .ModName = "castle.mcaddon", .Sha256 = record.Sha256});
//   loader.AddonLoad();

#include <string>

namespace Addons {

struct AddonRequest {
    // From ServerPathToMod (whose last path segment names the stored file), or from
    // the packaged assets under ModName.
    bool IsLoadFromServer = false;
    std::string ServerPathToMod;
    // The stored file's name, one file name in the data folder.
    std::string ModName;
    // The record's SHA-256 (64 hex digits), or empty when the catalogue gives none.
    std::string Sha256;

    bool operator==(const AddonRequest&) const = default;
};

}  // namespace Addons
