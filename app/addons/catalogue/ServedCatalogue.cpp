#include "app/addons/catalogue/ServedCatalogue.h"

#include <chrono>
#include <map>
#include <set>

#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueException.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/sources/MirroredGet.h"
#include "app/addons/sources/Mirrors.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/HttpGet.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Sha256.h"
#include "engine/scene/AssetPath.h"
#include "engine/scene/SceneLoader.h"

namespace Addons {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalogueFile = "catalogue.json";
constexpr const char* kSignatureFile = "catalogue.json.sig";
constexpr const char* kEtagFile = "etag";
constexpr const char* kMirrorFile = "mirror";  // the mirror that served last
constexpr const char* kDigestsKey = "PictureSha256";
constexpr std::uint64_t kEtagBytes = 1024;

// A picture that is not shown: its path and why.
using Placeholders = std::vector<std::pair<std::string, std::string>>;

ServedCatalogue::Limits& TheLimits() {
    static ServedCatalogue::Limits limits;
    return limits;
}

void Refuse(ServedCatalogue::State& state, ServedCatalogue::Refusal kind, const std::string& why);

// A file of a catalogue folder, read whole under its cap; the reason names the file.
std::string ReadKeptFile(const fs::path& folder, const char* name, std::uint64_t cap) {
    const fs::path file = folder / name;
    try {
        return Engine::ReadRegularFile(file, cap);
    } catch (const Engine::Exception& e) {
        throw CatalogueException(std::string(name) + ": " + Engine::ReasonOfReadError(e, file));
    }
}

// A file of the staged folder, whole or not at all.
void WriteStagedFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    Engine::WriteFileAtomically(file, bytes);
}

// The picture paths a catalogue names, as the records' fields hold them.
std::optional<std::vector<std::string>> PicturePaths(const nlohmann::json& catalogue, std::string& why) {
    std::set<std::string> paths;
    auto addons = catalogue.find("addons");
    if (addons == catalogue.end() || !addons->is_array()) return std::vector<std::string>{};  // Parse says why
    auto add = [&](const nlohmann::json& picture) {
        const nlohmann::json* path = &picture;
        if (picture.is_object() && picture.contains("texture")) path = &picture["texture"];
        if (!path->is_string()) return true;  // the record's check names the field
        const std::string text = path->get<std::string>();
        if (auto reason = Engine::CheckRelativePath(text)) {
            why = "picture \"" + text + "\": " + *reason;
            return false;
        }
        paths.insert(fs::path(text).lexically_normal().generic_string());
        return true;
    };
    for (const auto& record : *addons) {
        if (!record.is_object()) continue;
        if (auto main = record.find("ModMainImage"); main != record.end() && !add(*main)) return std::nullopt;
        if (auto images = record.find("Images"); images != record.end() && images->is_array()) {
            for (const auto& image : *images) {
                if (!add(image)) return std::nullopt;
            }
        }
    }
    return std::vector<std::string>(paths.begin(), paths.end());
}

// A path of safe segments as part of an address: every byte outside the unreserved
// set is percent-encoded.
std::string EncodePath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string BaseOf(const std::string& url) { return url.substr(0, url.find_last_of('/') + 1); }

// The SHA-256 the catalogue gives each picture (normalised paths), from its
// PictureSha256; Parse refuses a map of the wrong shape.
std::map<std::string, std::string> PictureDigests(const nlohmann::json& catalogue) {
    std::map<std::string, std::string> digests;
    auto it = catalogue.find(kDigestsKey);
    if (it == catalogue.end() || !it->is_object()) return digests;
    for (const auto& [path, digest] : it->items()) {
        if (digest.is_string())
            digests[fs::path(path).lexically_normal().generic_string()] =
                Engine::Sha256::Normalized(digest.get<std::string>());
    }
    return digests;
}

std::string DigestOfBytes(const std::string& bytes) {
    Engine::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinishHex();
}

// Why a picture's bytes are not to be shown, or nullopt when they are the ones the
// signed catalogue names.
std::optional<std::string> PictureProblem(const std::map<std::string, std::string>& digests, const std::string& path,
                                          const std::string& bytes) {
    auto it = digests.find(path);
    if (it == digests.end()) return std::string("the catalogue gives no SHA-256 for it");
    if (DigestOfBytes(bytes) != it->second) return std::string("its bytes do not have the catalogue's SHA-256");
    return std::nullopt;
}

// Reads and checks a catalogue folder's files: signature, JSON, records, pictures. A
// picture that is not in the folder, or whose bytes are not the ones the catalogue's
// PictureSha256 names, gets a placeholder and is listed in `placeholders`.
ServedCatalogue::Records ReadFolder(const fs::path& folder, const std::string& url, const std::string& publicKey,
                                    const std::string& displayName, std::uint64_t& version, std::string& name,
                                    Placeholders& placeholders) {
    const auto& limits = TheLimits();
    const std::string bytes = ReadKeptFile(folder, kCatalogueFile, limits.catalogueBytes);
    const std::string signature = ReadKeptFile(folder, kSignatureFile, limits.signatureBytes);
    if (auto why = CatalogueSignature::Check(bytes, signature, publicKey)) throw CatalogueException(*why);
    nlohmann::json json;
    try {
        json = Engine::SceneLoader::ParseJsonText(bytes, displayName);
    } catch (const Engine::SceneLoadException& e) {
        throw CatalogueException(e.what());
    }
    const auto parsedVersion = ServedCatalogue::VersionOf(json);
    if (!parsedVersion) throw CatalogueException(displayName + ": /Version: expected a whole number from 0");
    std::string why;
    const auto pictures = PicturePaths(json, why);
    if (!pictures) throw CatalogueException(why);
    const auto digests = PictureDigests(json);
    std::set<std::string> missing;
    for (const std::string& picture : *pictures) {
        std::optional<std::string> problem;
        try {
            problem = PictureProblem(
                digests, picture, Engine::ReadRegularFile(Engine::ResolveInside(folder, picture), limits.pictureBytes));
        } catch (const Engine::Exception&) {
            problem = "it is not in the catalogue's folder";
        }
        if (problem) {
            missing.insert(picture);
            placeholders.emplace_back(picture, *problem);
        }
    }
    CatalogueLoadContext context(displayName, folder);
    context.SetPlaceholders(std::move(missing));
    ServedCatalogue::Records records = Catalogue::Parse(json, context);
    version = *parsedVersion;
    name = ServedCatalogue::NameOf(json);
    Mirrors::RegisterListed(url, json, folder.parent_path() / kMirrorFile);
    return records;
}

}  // namespace

struct ServedCatalogue::State {
    std::string url;
    std::string publicKey;
    fs::path folder;
    std::string name;
    std::uint64_t keptVersion = 0;
    // The pictures of the kept catalogue that are placeholders, to fetch again.
    Placeholders keptPlaceholders;
    // Whether FOLDER/current passed its check in this run (ReadKept, or the fetch
    // that put it there): only then may its tag ask the server for news only.
    bool currentChecked = false;
    // The object is gone: a fetch still running stops at its next step.
    bool dropped = false;
    std::string lastRefusal;
    ServedCatalogue::Refusal lastRefusalKind = ServedCatalogue::Refusal::None;
    // A catalogue is shown already (for the application's own, the bundled one): one
    // of the same Version is not taken again.
    bool hasCatalogue = false;
};

namespace {

// Why the refusal: one warning a fetch, naming the reason.
void Refuse(ServedCatalogue::State& state, ServedCatalogue::Refusal kind, const std::string& why) {
    state.lastRefusal = why;
    state.lastRefusalKind = kind;
    Engine::Log::Warning("served catalogue refused: {}", why);
}

// Throws ArgumentException for an address or key that cannot be served.
void CheckServed(const std::string& url, const std::string& publicKey) {
    if (url.empty()) return;
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        throw Engine::ArgumentException("the catalogue address \"" + url + "\" is not an http or https address");
    if (url.find_first_of("?#") != std::string::npos)
        throw Engine::ArgumentException("the catalogue address \"" + url + "\" has a query or a fragment");
    if (url.back() == '/') throw Engine::ArgumentException("the catalogue address \"" + url + "\" names no file");
    if (!CatalogueSignature::IsPublicKey(publicKey))
        throw Engine::ArgumentException(
            "a served catalogue needs its public key (CataloguePublicKey in app.json: 32 bytes in base64, as "
            "addon-author keygen prints it)");
}

}  // namespace

ServedCatalogue::ServedCatalogue(std::string url, std::string publicKey, fs::path folder)
    : _state(std::make_shared<State>()) {
    CheckServed(url, publicKey);
    _state->url = std::move(url);
    _state->publicKey = std::move(publicKey);
    _state->folder = std::move(folder);
}

ServedCatalogue::~ServedCatalogue() { _state->dropped = true; }

const std::string& ServedCatalogue::url() const { return _state->url; }
const std::string& ServedCatalogue::publicKey() const { return _state->publicKey; }
const fs::path& ServedCatalogue::folder() const { return _state->folder; }
const std::string& ServedCatalogue::name() const { return _state->name; }
std::uint64_t ServedCatalogue::keptVersion() const { return _state->keptVersion; }
void ServedCatalogue::SetKeptVersion(std::uint64_t version) { _state->keptVersion = version; }
const std::string& ServedCatalogue::lastRefusal() const { return _state->lastRefusal; }
ServedCatalogue::Refusal ServedCatalogue::lastRefusalKind() const { return _state->lastRefusalKind; }

ServedCatalogue& ServedCatalogue::Main() {
    static ServedCatalogue main({}, {}, {});
    return main;
}

void ServedCatalogue::Configure(std::string url, std::string publicKey) {
    CheckServed(url, publicKey);
    Mirrors::Unregister(Main().url());
    auto state = std::make_shared<State>();
    state->url = std::move(url);
    state->publicKey = std::move(publicKey);
    state->folder = Main()._state->folder;
    state->keptVersion = Main()._state->keptVersion;
    // The bundled catalogue is shown until a newer one comes.
    state->hasCatalogue = true;
    Main()._state->dropped = true;
    Main()._state = std::move(state);
}

ServedCatalogue::Settings ServedCatalogue::ReadAppJson(const fs::path& assetsFolder) {
    Settings settings;
    const fs::path file = assetsFolder / "app.json";
    std::error_code ignored;
    if (!fs::exists(file, ignored)) return settings;
    const nlohmann::json json = Engine::SceneLoader::ReadJsonFile(file, "app.json");
    if (!json.is_object()) return settings;  // the program's own reading refuses it
    for (auto [key, target] : {std::pair{"CatalogueUrl", &settings.url}, {"CataloguePublicKey", &settings.publicKey}}) {
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) continue;
        if (!it->is_string())
            throw Engine::SceneLoadException(std::string("app.json: /") + key + ": expected a string");
        *target = it->get<std::string>();
    }
    return settings;
}

bool ServedCatalogue::IsEnabled() { return !Main().url().empty(); }
const std::string& ServedCatalogue::Url() { return Main().url(); }
const std::string& ServedCatalogue::PublicKey() { return Main().publicKey(); }
void ServedCatalogue::SetLimits(Limits limits) { TheLimits() = limits; }
const ServedCatalogue::Limits& ServedCatalogue::limits() { return TheLimits(); }
std::uint64_t ServedCatalogue::KeptVersion() { return Main().keptVersion(); }
void ServedCatalogue::SetMainKeptVersion(std::uint64_t version) { Main().SetKeptVersion(version); }

std::string ServedCatalogue::NameOf(const nlohmann::json& catalogue) {
    if (!catalogue.is_object()) return {};
    auto it = catalogue.find("Name");
    return it != catalogue.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::uint64_t> ServedCatalogue::VersionOf(const nlohmann::json& catalogue) {
    if (!catalogue.is_object()) return 0;
    auto it = catalogue.find("Version");
    if (it == catalogue.end()) return 0;
    if (!it->is_number_unsigned()) return std::nullopt;
    return it->get<std::uint64_t>();
}

fs::path ServedCatalogue::Folder(const fs::path& dataFolder) { return dataFolder / "catalogue"; }

std::optional<ServedCatalogue::Records> ServedCatalogue::ReadKept(const fs::path& dataFolder) {
    Main()._state->folder = Folder(dataFolder);
    return Main().ReadKept();
}

std::optional<ServedCatalogue::Records> ServedCatalogue::ReadKept() {
    State& state = *_state;
    std::error_code ignored;
    fs::path folder = state.folder / "current";
    // An update stopped between its two renames left the earlier catalogue here.
    if (!fs::exists(folder / kCatalogueFile, ignored)) folder = state.folder / "previous";
    if (!fs::exists(folder / kCatalogueFile, ignored)) return std::nullopt;
    try {
        std::uint64_t version = 0;
        std::string name;
        Placeholders placeholders;
        Records records = ReadFolder(folder, state.url, state.publicKey, "kept catalogue", version, name, placeholders);
        if (version < state.keptVersion) {
            Engine::Log::Info("the kept catalogue (Version {}) is older than the bundled one (Version {})", version,
                              state.keptVersion);
            return std::nullopt;
        }
        state.keptVersion = version;
        state.hasCatalogue = true;
        state.name = name;
        state.keptPlaceholders = placeholders;
        state.currentChecked = folder == state.folder / "current";
        Engine::Log::Info("showing the kept catalogue, Version {}", version);
        for (const auto& [picture, why] : placeholders) {
            Engine::Log::Warning("the kept catalogue's picture \"{}\" is a placeholder until it is fetched again: {}",
                                 picture, why);
        }
        return records;
    } catch (const std::exception& e) {
        state.currentChecked = false;
        Engine::Log::Warning("the kept catalogue is not used: {}", e.what());
        return std::nullopt;
    }
}

namespace {

// One picture from the server, checked against its digest: its bytes, or nullopt with
// a warning that it is shown as a placeholder (a total over the cap is for the caller).
// A picture that does not come within `time` is one that did not come.
Engine::Task<std::optional<std::string>> FetchPicture(std::string base, std::string picture,
                                                      std::map<std::string, std::string> digests, std::uint64_t cap,
                                                      std::chrono::milliseconds time) {
    if (!digests.contains(picture)) {
        Engine::Log::Warning("served catalogue: picture \"{}\" is a placeholder: the catalogue gives no SHA-256 for it",
                             picture);
        co_return std::nullopt;
    }
    // Through the catalogue's mirrors, which the digest keeps honest.
    PinnedGet got =
        co_await GetPinned(base + EncodePath(picture), digests.at(picture), cap, time, "picture \"" + picture + "\"");
    if (!got.bytes) {
        Engine::Log::Warning("served catalogue: picture \"{}\" is a placeholder until the next refresh: {}", picture,
                             got.outcome.why);
    }
    co_return std::move(got.bytes);
}

// The pictures the catalogue in `folder` names, as far as it can be read.
std::vector<std::string> NamedPictures(const fs::path& folder) {
    try {
        const nlohmann::json json = nlohmann::json::parse(
            Engine::ReadRegularFile(folder / kCatalogueFile, TheLimits().catalogueBytes), nullptr, false);
        std::string why;
        if (auto paths = PicturePaths(json, why)) return *paths;
    } catch (const std::exception&) {
    }
    return {};
}

// After a swap, records read before it still name their pictures under `current`: the
// pictures of the catalogue swapped out that the new one lacks are linked in, so that
// a page open meanwhile keeps them (they go with the next swap).
void CarryOverPictures(const fs::path& previous, const fs::path& current) {
    for (const std::string& picture : NamedPictures(previous)) {
        std::error_code error;
        const fs::path from = Engine::ResolveInside(previous, picture);
        const fs::path to = Engine::ResolveInside(current, picture);
        if (fs::exists(to, error) || !fs::is_regular_file(from, error)) continue;
        fs::create_directories(to.parent_path(), error);
        fs::create_hard_link(from, to, error);
        if (error) fs::copy_file(from, to, error);
    }
}

// The kept catalogue's placeholders fetched again: its records when any came, read
// from the kept folder again; nullopt when there was nothing to mend or nothing came.
Engine::Task<std::optional<ServedCatalogue::Records>> MendPictures(std::shared_ptr<ServedCatalogue::State> shared,
                                                                   fs::path current) {
    const ServedCatalogue::State& state = *shared;
    const ServedCatalogue::Limits limits = TheLimits();
    Placeholders placeholders = state.keptPlaceholders;
    if (placeholders.empty()) co_return std::nullopt;
    std::uint64_t version = 0;
    nlohmann::json json =
        nlohmann::json::parse(Engine::ReadRegularFile(current / kCatalogueFile, limits.catalogueBytes), nullptr, false);
    const auto digests = PictureDigests(json);
    std::size_t mended = 0;
    for (const auto& [picture, why] : placeholders) {
        auto bytes =
            co_await FetchPicture(BaseOf(state.url), picture, digests, limits.pictureBytes, limits.transferTime);
        if (state.dropped) co_return std::nullopt;
        if (!bytes) continue;
        try {
            WriteStagedFile(Engine::ResolveInside(current, picture), *bytes);
            ++mended;
        } catch (const std::exception& e) {
            Engine::Log::Warning("served catalogue: picture \"{}\" could not be stored: {}", picture, e.what());
        }
    }
    if (mended == 0) co_return std::nullopt;
    try {
        placeholders.clear();
        std::string name;
        ServedCatalogue::Records records =
            ReadFolder(current, state.url, state.publicKey, "kept catalogue", version, name, placeholders);
        if (version != state.keptVersion) co_return std::nullopt;  // not the catalogue shown
        shared->keptPlaceholders = placeholders;
        Engine::Log::Info("fetched {} missing pictures of the served catalogue, Version {}", mended, version);
        co_return records;
    } catch (const std::exception& e) {
        Engine::Log::Warning("the kept catalogue is not used: {}", e.what());
        co_return std::nullopt;
    }
}

}  // namespace

Engine::Task<std::optional<ServedCatalogue::Records>> ServedCatalogue::Fetch(const fs::path& dataFolder) {
    Main()._state->folder = Folder(dataFolder);
    return Main().Fetch();
}

namespace {

// The fetch of one served catalogue; `shared` is its state, which the object may drop
// meanwhile (a source removed): the fetch then stops before its next write.
Engine::Task<std::optional<ServedCatalogue::Records>> FetchInto(std::shared_ptr<ServedCatalogue::State> shared) {
    ServedCatalogue::State& state = *shared;
    state.lastRefusal.clear();
    state.lastRefusalKind = ServedCatalogue::Refusal::None;
    const ServedCatalogue::Limits limits = TheLimits();
    const fs::path folder = state.folder;
    const fs::path current = folder / "current";
    const fs::path staging = folder / "staging";

    std::vector<std::pair<std::string, std::string>> headers;
    std::error_code ignored;
    if (state.currentChecked && fs::exists(current / kCatalogueFile, ignored)) {
        // Without a readable tag the catalogue is simply asked for whole.
        try {
            if (std::string etag = Engine::ReadRegularFile(current / kEtagFile, kEtagBytes); !etag.empty())
                headers.emplace_back("If-None-Match", std::move(etag));
        } catch (const Engine::Exception&) {
        }
    }
    // The catalogue and its signature from one address, through the kept catalogue's
    // mirrors: one whose signature does not hold, or that serves an edition older
    // than the kept one, is passed over for the next.
    ServedCatalogue::Refusal checked = ServedCatalogue::Refusal::None;
    auto check = [&state, &checked](const std::string& body,
                                    const std::string& signature) -> std::optional<std::string> {
        if (auto why = CatalogueSignature::Check(body, signature, state.publicKey)) {
            checked = ServedCatalogue::Refusal::BadSignature;
            return why;
        }
        const auto served = ServedCatalogue::VersionOf(nlohmann::json::parse(body, nullptr, false));
        if (served && *served < state.keptVersion) {
            checked = ServedCatalogue::Refusal::BadCatalogue;
            return "its Version " + std::to_string(*served) + " is older than the kept Version " +
                   std::to_string(state.keptVersion);
        }
        return std::nullopt;
    };
    const SignedGet got = co_await GetSigned(state.url, headers, limits.catalogueBytes, limits.signatureBytes,
                                             limits.transferTime, check);
    if (state.dropped) co_return std::nullopt;
    if (got.outcome.result != MirrorResult::Served) {
        ServedCatalogue::Refusal kind = ServedCatalogue::Refusal::Unreachable;
        if (got.outcome.result == MirrorResult::WrongBytes) {
            kind = checked == ServedCatalogue::Refusal::None ? ServedCatalogue::Refusal::BadSignature : checked;
        } else if (got.document.timedOut || got.signature.timedOut) {
            kind = ServedCatalogue::Refusal::NoAnswer;
        }
        Refuse(state, kind, got.outcome.why);
        co_return std::nullopt;
    }
    const Engine::HttpGet::Response& answer = got.document.response;
    if (answer.status == 304) {
        Engine::Log::Info("the served catalogue has not changed");
        co_return co_await MendPictures(shared, current);
    }
    const Engine::HttpGet::Response& signature = got.signature.response;

    nlohmann::json json;
    try {
        json = Engine::SceneLoader::ParseJsonText(answer.body, "served catalogue");
    } catch (const Engine::SceneLoadException& e) {
        Refuse(state, ServedCatalogue::Refusal::BadCatalogue, e.what());
        co_return std::nullopt;
    }
    const auto version = ServedCatalogue::VersionOf(json);
    if (!version) {
        Refuse(state, ServedCatalogue::Refusal::BadCatalogue,
               "served catalogue: /Version: expected a whole number from 0");
        co_return std::nullopt;
    }
    if (*version < state.keptVersion || (*version == state.keptVersion && state.hasCatalogue)) {
        if (*version < state.keptVersion) {
            Refuse(state, ServedCatalogue::Refusal::BadCatalogue,
                   "its Version " + std::to_string(*version) + " is older than the kept Version " +
                       std::to_string(state.keptVersion));
            co_return std::nullopt;
        }
        Engine::Log::Info("the served catalogue is the kept one, Version {}", *version);
        co_return co_await MendPictures(shared, current);
    }
    std::string why;
    const auto pictures = PicturePaths(json, why);
    if (!pictures) {
        Refuse(state, ServedCatalogue::Refusal::BadCatalogue, why);
        co_return std::nullopt;
    }
    if (pictures->size() > limits.pictures) {
        Refuse(
            state, ServedCatalogue::Refusal::BadCatalogue,
            "it names " + std::to_string(pictures->size()) + " pictures, more than " + std::to_string(limits.pictures));
        co_return std::nullopt;
    }

    // A picture that does not come, or not as its digest says, is a placeholder until
    // the next refresh; the rest of the catalogue is taken.
    fs::remove_all(staging, ignored);
    // A read-only or full data folder refuses the catalogue like any other fault.
    if (fs::create_directories(staging, ignored); ignored || !fs::is_directory(staging, ignored)) {
        Refuse(state, ServedCatalogue::Refusal::NotStored,
               "it cannot be staged in " + staging.string() + ": " +
                   (ignored ? ignored.message() : std::string("not a folder")));
        co_return std::nullopt;
    }
    const auto digests = PictureDigests(json);
    std::uint64_t allBytes = 0;
    const std::string base = BaseOf(state.url);
    for (const std::string& picture : *pictures) {
        const std::optional<std::string> bytes =
            co_await FetchPicture(base, picture, digests, limits.pictureBytes, limits.transferTime);
        if (state.dropped) {
            // The source went: its folder is no longer ours to write.
            fs::remove_all(staging, ignored);
            co_return std::nullopt;
        }
        if (!bytes) continue;
        allBytes += bytes->size();
        if (allBytes > limits.allPicturesBytes) {
            Refuse(state, ServedCatalogue::Refusal::BadCatalogue,
                   "its pictures are larger than " + std::to_string(limits.allPicturesBytes) + " bytes");
            fs::remove_all(staging, ignored);
            co_return std::nullopt;
        }
        try {
            WriteStagedFile(Engine::ResolveInside(staging, picture), *bytes);
        } catch (const std::exception& e) {
            Refuse(state, ServedCatalogue::Refusal::NotStored,
                   "picture \"" + picture + "\" could not be stored: " + e.what());
            fs::remove_all(staging, ignored);
            co_return std::nullopt;
        }
    }

    const fs::path previous = folder / "previous";
    ServedCatalogue::Records records;
    try {
        WriteStagedFile(staging / kCatalogueFile, answer.body);
        WriteStagedFile(staging / kSignatureFile, signature.body);
        WriteStagedFile(staging / kEtagFile, answer.etag);
        // The staged folder becomes the kept one before its records are read, so that
        // they name their pictures where they stay. Until the second rename the
        // previous one is still read at start; a catalogue that fails its checks is
        // put back.
        fs::remove_all(previous);
        if (fs::exists(current)) fs::rename(current, previous);
        fs::rename(staging, current);
    } catch (const std::exception& e) {
        Refuse(state, ServedCatalogue::Refusal::NotStored, e.what());
        fs::remove_all(staging, ignored);
        if (!fs::exists(current, ignored) && fs::exists(previous, ignored)) fs::rename(previous, current, ignored);
        co_return std::nullopt;
    }
    Placeholders placeholders;  // told as they failed to come
    std::string name;
    try {
        std::uint64_t parsedVersion = 0;
        records =
            ReadFolder(current, state.url, state.publicKey, "served catalogue", parsedVersion, name, placeholders);
    } catch (const std::exception& e) {
        Refuse(state, ServedCatalogue::Refusal::BadCatalogue, e.what());
        fs::remove_all(current, ignored);
        if (fs::exists(previous, ignored)) fs::rename(previous, current, ignored);
        co_return std::nullopt;
    }
    CarryOverPictures(previous, current);
    fs::remove_all(previous, ignored);
    state.keptVersion = *version;
    state.hasCatalogue = true;
    state.name = name;
    state.keptPlaceholders = std::move(placeholders);
    state.currentChecked = true;
    Engine::Log::Info("fetched the served catalogue, Version {} with {} add-ons", *version, records.size());
    co_return records;
}

}  // namespace

Engine::Task<std::optional<ServedCatalogue::Records>> ServedCatalogue::Fetch() { return FetchInto(_state); }

}  // namespace Addons
