#pragma once
// The catalogue served from an address (--catalogue-url, or CatalogueUrl in
// app.json) and signed by its author (catalogue.json.sig next to it, checked with
// CataloguePublicKey of app.json). At start the list shows the last good served
// catalogue kept in the data folder (the bundled one the first time); meanwhile
// Fetch asks the server for a newer one with If-None-Match (only when the kept one
// passed its check in this run: a kept copy that fails it, after a key change or with
// a picture gone, is fetched again whole), and the list swaps it in the next time it
// is shown.
//
//   Addons::ServedCatalogue::Configure("https://example.com/addons/catalogue.json", publicKey);
//   auto kept = Addons::ServedCatalogue::ReadKept(dataFolder);       // at scene load
//   std::optional<Records> fresh = co_await Addons::ServedCatalogue::Fetch(dataFolder);
//
// A served catalogue is taken only when all of this holds; otherwise the catalogue
// shown stays, and one warning names the reason:
//   - it and its signature came whole, within their size caps;
//   - the signature is the Ed25519 signature of its exact bytes with the public key;
//   - it parses, its records pass the catalogue's checks, and its Version (a whole
//     number) is larger than KeptVersion (an old signed
//     catalogue replayed is refused);
//   - its pictures (asset paths, relative to the catalogue's address) came within the
//     total cap.
// Pictures are covered by the signature through the catalogue's PictureSha256 (picture
// path to SHA-256, which scripts/publish-catalogue writes): a picture is kept only when
// its bytes have its digest. One that does not come, not within its cap, not with its
// digest, or has none, is a placeholder (with a warning) while the rest is taken, and
// the next refresh fetches it again; the kept catalogue's pictures are checked again
// at every start.
// Only then are the files moved into place in the data folder, so nothing the server
// sends can leave a half-read catalogue behind; the records are read from there, so
// they name their pictures where they stay, and the pictures of the catalogue swapped
// out that the new one lacks are linked in, so that a page open meanwhile keeps them:
//
//   DATA/catalogue/current/catalogue.json, catalogue.json.sig, etag, pictures...
//   DATA/catalogue/staging/   the fetch in progress; never read at start

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "engine/core/Task.h"

namespace Addons {

class ServedCatalogue {
public:
    using Records = std::vector<AddonPageDataPtr>;

    struct Limits {
        // Room for a catalogue of 10,000 records with their pictures named (about 5 MiB).
        std::uint64_t catalogueBytes = 16 * 1024 * 1024;
        std::uint64_t signatureBytes = 1024;
        std::uint64_t pictureBytes = 8 * 1024 * 1024;
        std::uint64_t allPicturesBytes = 128 * 1024 * 1024;
        std::size_t pictures = 2000;
        // Each file of a fetch (the catalogue, its signature, each picture) must come
        // within this real time, however steadily it trickles.
        std::chrono::milliseconds transferTime = std::chrono::seconds(60);
    };

    // One served catalogue, kept in `folder` (current/, staging/ as above). An empty
    // address is a catalogue that is switched off. Throws ArgumentException as
    // Configure does.
    ServedCatalogue(std::string url, std::string publicKey, std::filesystem::path folder);
    // A fetch still running ends at its next step without writing anything more.
    ~ServedCatalogue();
    ServedCatalogue(const ServedCatalogue&) = delete;
    ServedCatalogue& operator=(const ServedCatalogue&) = delete;

    const std::string& url() const;
    const std::string& publicKey() const;
    const std::filesystem::path& folder() const;
    // The Name the signed catalogue gives itself (empty when it gives none, or none was read).
    const std::string& name() const;
    std::uint64_t keptVersion() const;
    void SetKeptVersion(std::uint64_t version);
    // Why the last fetch took nothing, in the log's words; empty after one that took a
    // catalogue or found it unchanged.
    const std::string& lastRefusal() const;
    // What kind of refusal that was.
    enum class Refusal { None, NoAnswer, Unreachable, BadSignature, BadCatalogue, NotStored };
    Refusal lastRefusalKind() const;

    // The last good catalogue of the folder, checked again; see ReadKept below.
    std::optional<Records> ReadKept();
    // One update, as Fetch below. The task may outlive the object: it then ends at its
    // next step with nullopt, and leaves the folder as it found it.
    Engine::Task<std::optional<Records>> Fetch();

    // --- The catalogue of CatalogueUrl (the application's own), kept in DATA/catalogue.

    // An empty address switches serving off (the default). Throws ArgumentException
    // for an address that is not http or https, or that has a query or fragment, and
    // for an address without a usable public key.
    static void Configure(std::string url, std::string publicKey);
    struct Settings {
        std::string url;
        std::string publicKey;
    };
    // CatalogueUrl and CataloguePublicKey of the assets folder's app.json (both
    // optional); throws SceneLoadException for a file that is not JSON or values that
    // are not strings.
    static Settings ReadAppJson(const std::filesystem::path& assetsFolder);

    // The application's own served catalogue (its folder is bound by ReadKept and
    // Fetch below, from the data folder).
    static ServedCatalogue& Main();
    static bool IsEnabled();
    static const std::string& Url();
    static const std::string& PublicKey();
    // The limits of every served catalogue.
    static void SetLimits(Limits limits);
    static const Limits& limits();

    // The Version of the newest good catalogue: the one the list shows, or the one
    // it shows the next time (0 when it has none).
    static std::uint64_t KeptVersion();
    static void SetMainKeptVersion(std::uint64_t version);
    // The Version of a parsed catalogue file: 0 when it has none, nullopt when it is
    // not a whole number.
    static std::optional<std::uint64_t> VersionOf(const nlohmann::json& catalogue);
    // The Name of a parsed catalogue file: empty when it has none.
    static std::string NameOf(const nlohmann::json& catalogue);

    static std::filesystem::path Folder(const std::filesystem::path& dataFolder);

    // The last good served catalogue, checked again (its signature with today's key,
    // its records, its pictures); nullopt when there is none, with a warning when
    // one is there but fails. Sets KeptVersion when it is taken.
    static std::optional<Records> ReadKept(const std::filesystem::path& dataFolder);

    // One update: the records of a newer served catalogue, already kept in the data
    // folder (KeptVersion is its Version), or nullopt when there is nothing new (not
    // modified, not newer) or it was refused (with one warning).
    static Engine::Task<std::optional<Records>> Fetch(const std::filesystem::path& dataFolder);

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace Addons
