#pragma once
// The mirrors of a served catalogue: other base addresses that its signed Mirrors
// names for itself, its pictures and its files. An address under the catalogue's own
// base ("https://a.example/shop/" for "https://a.example/shop/catalogue.json") has a
// copy under each mirror's base; on a connection failure or a 5xx answer the next
// one is tried, and the one that served is remembered in the catalogue's data folder
// and tried first the next time:
//
//   auto mirrors = std::make_shared<Addons::Mirrors>(catalogueUrl, bases, folder / "mirror");
//   Addons::Mirrors::Register(mirrors);                       // the loader finds them by address
//   auto addresses = mirrors->AddressesFor(url, Addons::Mirrors::Pinned::ByDigest);
//   Addons::MirrorTry got = co_await Addons::TryInTurn(mirrors, addresses, "picture \"a.png\"", fetchOne);
//
// A mirror is trusted for bytes whose digest the signed catalogue gives (pictures,
// files with a Sha256, the catalogue itself through its signature): it cannot change
// them, and bytes that do not match are refused like a failure of the mirror. Bytes
// nothing checks (a file without a Sha256) come from the catalogue's own address
// only. An address outside the catalogue's base, or whose rest is not a plain path
// (a dot segment, a query, a fragment), has no mirrors.
//
// The remembered choice holds for a day: a mirror that lags behind the catalogue's
// own address hides no new edition for longer than that. One info line names the
// address that served each item (for catalogues that have mirrors), and one more each
// fail-over.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Task.h"

namespace Addons {

class Mirrors {
public:
    // How far bytes from a mirror are checked.
    enum class Pinned { No, ByDigest };

    static constexpr std::chrono::hours kRememberFor{24};

    // `catalogueUrl` is the catalogue's own address, `mirrorBases` its Mirrors (base
    // addresses ending in "/", already checked), `choiceFile` where the choice is
    // kept (empty: not kept). Reads the kept choice; one that names no base of these
    // or is older than kRememberFor is not used.
    Mirrors(std::string catalogueUrl, std::vector<std::string> mirrorBases, std::filesystem::path choiceFile);

    const std::string& CatalogueUrl() const { return _catalogueUrl; }
    // The catalogue's own base: its address up to the last "/".
    const std::string& OwnBase() const { return _bases.front(); }
    bool HasMirrors() const { return _bases.size() > 1; }
    // The bases in the order they are tried: the remembered one, then the
    // catalogue's own, then the mirrors in the catalogue's order.
    std::vector<std::string> Bases() const;
    // The addresses to try for `url`, in that order; only `url` itself when it has
    // no mirrors (see above) or when its bytes are not pinned.
    std::vector<std::string> AddressesFor(const std::string& url, Pinned pinned) const;
    // The base of `address`, or empty when it is under none of them.
    std::string BaseOf(const std::string& address) const;
    // Describes the base of `address` for the log: "the catalogue's own address
    // https://a.example/shop/" or "mirror 2 https://b.example/shop/".
    std::string Describe(const std::string& address) const;

    // Notes that `address` served: its base is tried first from now on, and kept
    // (a failure to keep it is a warning only).
    void Remember(const std::string& address);
    // The remembered base while it holds, or empty.
    std::string Remembered() const { return IsChoiceCurrent() ? _remembered : std::string(); }

    // The Mirrors of a parsed catalogue that passed its checks (none when it has none).
    static std::vector<std::string> Listed(const nlohmann::json& catalogue);
    // The mirrors of the catalogue at `catalogueUrl` as `catalogue` lists them, with
    // the choice kept in `choiceFile`, registered for its addresses.
    static void RegisterListed(const std::string& catalogueUrl, const nlohmann::json& catalogue,
                               std::filesystem::path choiceFile);

    // The mirrors of each catalogue, for whoever fetches one of its addresses. A set
    // replaces the one of the same catalogue address. Main thread only.
    static void Register(std::shared_ptr<Mirrors> mirrors);
    static void Unregister(const std::string& catalogueUrl);
    // The set whose catalogue's base holds `url`; nullptr when none does.
    static std::shared_ptr<Mirrors> For(const std::string& url);

    // For tests: the clock of the remembered choice.
    using Now = std::function<std::chrono::system_clock::time_point()>;
    static void SetClock(Now now);

private:
    bool IsChoiceCurrent() const;
    void WriteChoice() const;

    std::string _catalogueUrl;
    std::vector<std::string> _bases;  // the catalogue's own first
    std::filesystem::path _choiceFile;
    std::string _remembered;  // a base, or empty
    std::chrono::system_clock::time_point _rememberedAt;
};

// What one try at one address came to; the first three let the next address go on,
// and so does Refused at a mirror.
enum class MirrorResult {
    Served,
    Unreachable,  // no connection, a connection that broke, a time-out
    ServerError,  // a 5xx answer
    WrongBytes,   // bytes that the catalogue's digest or signature do not cover
    Refused,      // any other answer (4xx): the file is not there
    Aborted,
};

bool FailsOver(MirrorResult result);
const char* ToString(MirrorResult result);

struct MirrorTry {
    MirrorResult result = MirrorResult::Unreachable;
    std::string why;      // for a failure: what went wrong, for the log and the caller
    std::string address;  // the address of this try
};

// Fetches one address; it is called for each address in turn.
using FetchOne = std::function<Engine::Task<MirrorTry>(const std::string& address)>;

// Tries `addresses` in turn with `fetch` until one serves, the catalogue's own
// address answers with a refusal, the fetch is aborted or every address failed (a
// mirror's refusal only means it carries no copy, and the next is tried). Returns
// the try that served or ended the turn; when every address failed, the first that
// served wrong bytes if one did, else the catalogue's own address's try, else the last.
// The address that served is remembered by `mirrors` (which may be nullptr: then
// nothing is logged or kept). `what` names the item in the log.
Engine::Task<MirrorTry> TryInTurn(std::shared_ptr<Mirrors> mirrors, std::vector<std::string> addresses,
                                  std::string what, FetchOne fetch);

}  // namespace Addons
