/*
 * Keeps the list of catalogue sources as a JSON array on disk and folds their add-on records into
 * one list. Read puts each entry through the same Refusal that judges a new source, against the
 * entries accepted before it. Write stores what it is given without checking it, so the caller
 * runs Refusal first. Nothing is held between calls: the caller's vector is the state, and its
 * order is the order kept in the file and used by Merge.
 */
#include "app/addons/sources/CatalogueSources.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Url.h"

namespace Addons {
namespace fs = std::filesystem;
using nlohmann::json;

// The hash covers the address byte for byte, while Refusal compares addresses without case.
// Changing the hash or the length of 16 would leave the folders already on disk unfound.
std::string CatalogueSource::FolderName() const {
    Engine::Sha256 digest;
    digest.Update(url.data(), url.size());
    return digest.FinishHex().substr(0, 16);
}

fs::path CatalogueSources::Folder(const fs::path& dataFolder) { return dataFolder / "sources"; }

fs::path CatalogueSources::File(const fs::path& dataFolder) { return Folder(dataFolder) / "sources.json"; }

std::optional<std::string> CatalogueSources::Refusal(const std::string& url, const std::string& publicKey,
                                                     const std::vector<CatalogueSource>& existing) {
    if (url.size() > kMostUrlBytes) return "the address is longer than " + std::to_string(kMostUrlBytes) + " bytes";
    for (const char c : url) {
        // Without the cast, a byte of a UTF-8 letter could be negative where char is signed and
        // would count as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == ' ' || c == '\\')
            return "the address holds a space, a backslash or a control character";
    }
    if (!Engine::Url::IsWebAddress(url)) return "the address is not an http:// or https:// address";
    // GetSigned appends ".sig" to an address and Mirrors cuts one at its last slash; both need the
    // address to end with its path.
    if (url.find_first_of("?#") != std::string::npos) return "the address has a query or a fragment";
    // The check for a web address has to come first: without "://" the npos + 3 would wrap round
    // to 2. The host starts at 7 for http and at 8 for https.
    const std::size_t authority = url.find("://") + 3;
    const std::size_t pathStart = url.find('/', authority);
    const std::string host =
        url.substr(authority, pathStart == std::string::npos ? std::string::npos : pathStart - authority);
    if (host.empty()) return "the address names no server";
    if (host.find('@') != std::string::npos) return "the address holds a user name or password";
    if (pathStart == std::string::npos || url.back() == '/') return "the address names no catalogue file";
    if (!CatalogueSignature::IsPublicKey(publicKey)) return "the key is not an Ed25519 public key (32 bytes in base64)";
    // The whole address is compared, so two that differ only in the case of their path count as
    // one source.
    for (const CatalogueSource& source : existing) {
        if (Engine::Url::EqualsNoCase(source.url, url))
            return "this catalogue is a source already (" + source.name + ")";
    }
    return std::nullopt;
}

std::vector<CatalogueSource> CatalogueSources::Read(const fs::path& dataFolder) {
    const fs::path file = File(dataFolder);
    std::error_code error;
    if (!fs::exists(file, error)) return {};
    std::vector<CatalogueSource> sources;
    try {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const json list = json::parse(text.str());
        // Thrown as a JSON exception so that the handler below treats valid JSON of the wrong
        // shape like a text that does not parse.
        if (!list.is_array()) throw json::type_error::create(302, "not a list", &list);
        for (const json& entry : list) {
            CatalogueSource source;
            // A missing or non-text url or key throws, which rejects the whole file; only an entry
            // that reads well but fails Refusal is skipped alone.
            source.url = entry.at("url").get<std::string>();
            source.publicKey = entry.at("key").get<std::string>();
            source.name = entry.value("name", std::string());
            source.enabled = entry.value("enabled", true);
            // Of two entries with the same address the first one stays.
            if (auto why = Refusal(source.url, source.publicKey, sources)) {
                Engine::Log::Warning("sources: \"{}\" is left out: {}", source.url, *why);
                continue;
            }
            sources.push_back(std::move(source));
        }
    } catch (const json::exception& e) {
        // The text is kept for the user, since the next Write would replace it. The stream is
        // closed by now, as leaving the try block destroyed it.
        const fs::path aside = fs::path(file).concat(".bad");
        fs::rename(file, aside, error);
        Engine::Log::Warning("sources: {} is not a list of sources ({}); it is moved to {} and the list starts empty",
                             file.string(), e.what(), aside.string());
        return {};
    }
    return sources;
}

void CatalogueSources::Write(const fs::path& dataFolder, const std::vector<CatalogueSource>& sources) {
    // An explicit array, so that an empty list is written as [] and not as null, which Read would
    // reject.
    json list = json::array();
    for (const CatalogueSource& source : sources)
        list.push_back(
            {{"url", source.url}, {"key", source.publicKey}, {"name", source.name}, {"enabled", source.enabled}});
    const fs::path file = File(dataFolder);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const fs::path temporary = fs::path(file).concat(".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << list.dump(2) << '\n';
        // Buffered bytes may fail only when flushed, so the stream is tested afterwards. A folder
        // that could not be made shows here too.
        out.flush();
        if (!out) throw Engine::IOException("the sources cannot be written to " + temporary.string());
    }
    fs::rename(temporary, file, error);
    if (error) throw Engine::IOException("the sources cannot be kept in " + file.string() + ": " + error.message());
}

std::string CatalogueSources::FileNameOf(const AddonPageData& record) {
    return record.IsLoadFromServer ? AddonFileName::LastPathSegment(record.ServerPathToMod) : record.ModFileName;
}

std::vector<CatalogueSources::Merged> CatalogueSources::Merge(
    const std::vector<std::vector<AddonPageDataPtr>>& bySource) {
    std::vector<Merged> merged;
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t source = 0; source < bySource.size(); ++source) {
        for (const AddonPageDataPtr& record : bySource[source]) {
            // The map holds positions in `merged`; for a new name, merged.size() is the place the
            // record takes just below.
            const auto [at, added] = byName.try_emplace(FileNameOf(*record), merged.size());
            if (added) {
                merged.push_back({record, source, {}});
                continue;
            }
            // Comparing with the last entry is enough because sources are visited in rising order.
            // With files {a, b}, {b, b} and {b}, the result is a and b from source 0, and b has
            // alsoIn {1, 2}.
            std::vector<std::size_t>& alsoIn = merged[at->second].alsoIn;
            // One source listing a file twice names itself no more than once.
            if (merged[at->second].source != source && (alsoIn.empty() || alsoIn.back() != source))
                alsoIn.push_back(source);
        }
    }
    return merged;
}

}  // namespace Addons
