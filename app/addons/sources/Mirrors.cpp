/*
 * Decides from which addresses a catalogue's files are tried and remembers the mirror that served.
 * Each Mirrors holds the catalogue's own base followed by its mirrors, and a registry shared by
 * the whole process finds the set for an address. A fetch gets its set from For and its candidates
 * from AddressesFor, then runs them through TryInTurn, which reports the one that served to
 * Remember. That choice comes first in Bases until kRememberFor has passed, and a small file
 * carries it over to the next run. The registry and the clock are statics without a lock, so their
 * use must not overlap between threads.
 */
#include "app/addons/sources/Mirrors.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

namespace Addons {
namespace {

namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

constexpr std::uintmax_t kChoiceFileBytes = 4096;

// An empty function here means the system clock.
Mirrors::Now& TheClock() {
    static Mirrors::Now now;
    return now;
}

SystemClock::time_point NowForChoice() { return TheClock() ? TheClock()() : SystemClock::now(); }

std::map<std::string, std::shared_ptr<Mirrors>>& Registry() {
    static std::map<std::string, std::shared_ptr<Mirrors>> sets;
    return sets;
}

// Keeps the last slash, so a base and a rest can simply be joined. Without any slash npos + 1
// wraps to 0 and the base is empty.
std::string BaseOfUrl(const std::string& url) { return url.substr(0, url.find_last_of('/') + 1); }

// Whether the rest of an address below a base is a plain path, the same under every
// base: no query, no fragment, no "." or ".." segment (also percent-encoded), no
// empty segment.
bool IsPlainRest(const std::string& rest) {
    if (rest.empty() || rest.find_first_of("?#\\") != std::string::npos) return false;
    std::size_t start = 0;
    // The <= lets a trailing slash show as an empty last segment: for "a/" the second round starts
    // at 2, finds "" and refuses it.
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find('/', start), rest.size());
        std::string segment = rest.substr(start, end - start);
        std::transform(segment.begin(), segment.end(), segment.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The segment is in lower case by now, so "%2E" is caught too; "%2e." turns into ".." and
        // is refused.
        for (std::size_t at; (at = segment.find("%2e")) != std::string::npos;) segment.replace(at, 3, ".");
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

Mirrors::Mirrors(std::string catalogueUrl, std::vector<std::string> mirrorBases, fs::path choiceFile)
    : _catalogueUrl(std::move(catalogueUrl)), _choiceFile(std::move(choiceFile)) {
    // The own base has to stay at index 0: Describe tells it from the mirrors by that place and
    // numbers the mirrors from 1.
    _bases.push_back(BaseOfUrl(_catalogueUrl));
    for (std::string& base : mirrorBases) {
        // Bases are compared as text, and a repeated one, the own base included, would only be
        // asked twice. AddressesFor joins them to the rest as they are, so a mirror base needs its
        // closing slash.
        if (std::find(_bases.begin(), _bases.end(), base) == _bases.end()) _bases.push_back(std::move(base));
    }
    if (_choiceFile.empty() || !HasMirrors()) return;
    std::error_code ignored;
    if (!fs::exists(_choiceFile, ignored)) return;
    try {
        // "BASE\nSECONDS SINCE 1970\n"
        const std::string text = Engine::ReadRegularFile(_choiceFile, kChoiceFileBytes);
        const std::size_t line = text.find('\n');
        if (line == std::string::npos) return;
        const std::string base = text.substr(0, line);
        // A text that is no number, or one too large, throws and ends in the warning below.
        const long long seconds = std::stoll(text.substr(line + 1));
        const SystemClock::time_point at{std::chrono::seconds(seconds)};
        const SystemClock::time_point now = NowForChoice();
        // A choice is dropped when the catalogue no longer lists its base, when it lies in the
        // future because the clock was set back, or when it has expired.
        if (std::find(_bases.begin(), _bases.end(), base) == _bases.end() || at > now || now - at >= kRememberFor)
            return;
        // Set only after every check, so a file that fails any of them leaves the catalogue's own
        // order in force.
        _remembered = base;
        _rememberedAt = at;
    } catch (const std::exception& e) {
        Engine::Log::Warning("the remembered mirror of {} is not used: {}", _catalogueUrl, e.what());
    }
}

std::vector<std::string> Mirrors::Bases() const {
    // Asked once for the whole list: if the choice expired halfway through, a second answer could
    // list the remembered base twice. With bases own, m1, m2 and m2 remembered, the result is m2,
    // own, m1.
    const bool current = IsChoiceCurrent();
    std::vector<std::string> bases;
    if (current) bases.push_back(_remembered);
    for (const std::string& base : _bases) {
        if (!current || base != _remembered) bases.push_back(base);
    }
    return bases;
}

std::vector<std::string> Mirrors::AddressesFor(const std::string& url, Pinned pinned) const {
    const std::string& own = OwnBase();
    // Without a pinned digest nothing would prove a mirror's bytes, so only the address itself is
    // returned. The same goes for an address outside the own base or with a rest that could lead
    // elsewhere under another base.
    if (pinned == Pinned::No || !url.starts_with(own) || !IsPlainRest(url.substr(own.size()))) return {url};
    const std::string rest = url.substr(own.size());
    std::vector<std::string> addresses;
    for (const std::string& base : Bases()) addresses.push_back(base + rest);
    return addresses;
}

std::string Mirrors::BaseOf(const std::string& address) const {
    // The longest base that holds it: a mirror may live below the catalogue's own base.
    std::string found;
    for (const std::string& base : _bases) {
        if (address.starts_with(base) && base.size() > found.size()) found = base;
    }
    // Empty when no base holds the address; Remember and Describe both count on that.
    return found;
}

std::string Mirrors::Describe(const std::string& address) const {
    const std::string base = BaseOf(address);
    const auto it = std::find(_bases.begin(), _bases.end(), base);
    if (it == _bases.end()) return address;
    if (it == _bases.begin()) return "the catalogue's own address " + base;
    return "mirror " + std::to_string(it - _bases.begin()) + " " + base;
}

void Mirrors::Remember(const std::string& address) {
    const std::string base = BaseOf(address);
    // With no mirrors there is no order to change, so nothing is noted.
    if (base.empty() || !HasMirrors()) return;
    // The catalogue's own address needs no note unless a mirror was noted before.
    const bool own = base == OwnBase();
    // A choice is not renewed by its own use: after kRememberFor the catalogue's
    // order has its turn again.
    if ((base == _remembered && IsChoiceCurrent()) || (own && _remembered.empty())) return;
    // When the own address serves although a mirror was noted, the note is cleared and WriteChoice
    // deletes the file. A mirror that serves again after its time ran out is noted afresh with a
    // new time.
    _remembered = own ? std::string() : base;
    _rememberedAt = NowForChoice();
    WriteChoice();
}

bool Mirrors::IsChoiceCurrent() const { return !_remembered.empty() && NowForChoice() - _rememberedAt < kRememberFor; }

// A failure to write is only logged: the choice still holds in memory for this run, and the fetch
// that led here is not disturbed.
void Mirrors::WriteChoice() const {
    if (_choiceFile.empty()) return;
    try {
        if (_remembered.empty()) {
            std::error_code ignored;
            fs::remove(_choiceFile, ignored);
            return;
        }
        // Whole seconds are cut off, not rounded up, so a restart right afterwards does not read a
        // time in the future and drop the choice.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(_rememberedAt.time_since_epoch());
        fs::create_directories(_choiceFile.parent_path());
        Engine::WriteFileAtomically(_choiceFile, _remembered + "\n" + std::to_string(seconds.count()) + "\n");
    } catch (const std::exception& e) {
        Engine::Log::Warning("the mirror that served {} cannot be remembered: {}", _catalogueUrl, e.what());
    }
}

// A missing or misshapen list counts as no mirrors, and an entry that is not text is passed over,
// so the catalogue stays usable from its own address.
std::vector<std::string> Mirrors::Listed(const nlohmann::json& catalogue) {
    std::vector<std::string> bases;
    if (!catalogue.is_object()) return bases;
    const auto it = catalogue.find("Mirrors");
    if (it == catalogue.end() || !it->is_array()) return bases;
    for (const auto& base : *it) {
        if (base.is_string()) bases.push_back(base.get<std::string>());
    }
    return bases;
}

void Mirrors::RegisterListed(const std::string& catalogueUrl, const nlohmann::json& catalogue,
                             std::filesystem::path choiceFile) {
    // The new set starts without the old one's memory; the choice survives only through the file,
    // which the constructor reads.
    Register(std::make_shared<Mirrors>(catalogueUrl, Listed(catalogue), std::move(choiceFile)));
}

void Mirrors::Register(std::shared_ptr<Mirrors> mirrors) {
    if (!mirrors) return;
    const std::string url = mirrors->CatalogueUrl();
    // Replaces an earlier set of the same catalogue. Fetches under way keep the old one alive
    // through their shared_ptr.
    Registry()[url] = std::move(mirrors);
}

void Mirrors::Unregister(const std::string& catalogueUrl) { Registry().erase(catalogueUrl); }

std::shared_ptr<Mirrors> Mirrors::For(const std::string& url) {
    std::shared_ptr<Mirrors> found;
    for (const auto& [catalogue, mirrors] : Registry()) {
        const std::string& base = mirrors->OwnBase();
        // The longest own base wins, so a catalogue in a subfolder is preferred to one above it
        // for files of that subfolder. Mirror bases are not looked at: an address on a mirror
        // finds its set only if it also lies under an own base. Null when nothing fits, and
        // callers then use the address alone.
        if (url.starts_with(base) && (!found || base.size() > found->OwnBase().size())) found = mirrors;
    }
    return found;
}

void Mirrors::SetClock(Now now) { TheClock() = std::move(now); }

// Refused is left out because it counts differently at a mirror and at the own address; TryInTurn
// makes that distinction.
bool FailsOver(MirrorResult result) {
    return result == MirrorResult::Unreachable || result == MirrorResult::ServerError ||
           result == MirrorResult::WrongBytes;
}

const char* ToString(MirrorResult result) {
    // There is no default case, so compilers can warn when a new result is not named here.
    switch (result) {
        case MirrorResult::Served:
            return "served";
        case MirrorResult::Unreachable:
            return "unreachable";
        case MirrorResult::ServerError:
            return "server error";
        case MirrorResult::WrongBytes:
            return "wrong bytes";
        case MirrorResult::Refused:
            return "refused";
        case MirrorResult::Aborted:
            return "aborted";
    }
    return "unknown";
}

// Holds the set by shared_ptr, so registering another one during a fetch does not pull it away.
// `fetch` gets a reference into `addresses`, which lives in this frame until the turn ends.
Engine::Task<MirrorTry> TryInTurn(std::shared_ptr<Mirrors> mirrors, std::vector<std::string> addresses,
                                  std::string what, FetchOne fetch) {
    if (addresses.empty()) throw Engine::ArgumentException("no address to fetch " + what + " from");
    const bool told = mirrors && mirrors->HasMirrors();
    MirrorTry last;
    std::optional<MirrorTry> wrongBytes;  // the first, which says more than an outage after it
    std::optional<MirrorTry> own;         // the catalogue's own address's, which says more than a mirror's
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        last = co_await fetch(addresses[i]);
        last.address = addresses[i];
        if (last.result == MirrorResult::Served) {
            if (told) Engine::Log::Info("{} came from {}", what, mirrors->Describe(addresses[i]));
            if (mirrors) mirrors->Remember(addresses[i]);
            co_return last;
        }
        // Without mirrors every address counts as the catalogue's own, so a refusal ends the turn.
        const bool atMirror = told && mirrors->BaseOf(addresses[i]) != mirrors->OwnBase();
        if (last.result == MirrorResult::WrongBytes && !wrongBytes) wrongBytes = last;
        if (!atMirror) own = last;
        // A refusal by a mirror says only that it carries no copy (yet); the
        // catalogue's own server refusing ends the turn.
        if (!FailsOver(last.result) && !(atMirror && last.result == MirrorResult::Refused)) co_return last;
        // Leaves before the log line, which names the next address.
        if (i + 1 == addresses.size()) break;
        Engine::Log::Info("{} did not come from {} ({}: {}); trying {}", what,
                          told ? mirrors->Describe(addresses[i]) : addresses[i], ToString(last.result), last.why,
                          told ? mirrors->Describe(addresses[i + 1]) : addresses[i + 1]);
    }
    // If a mirror sent wrong bytes and the own server was then unreachable, the wrong bytes are
    // reported. If the mirrors only failed to answer, the own address's reason is given, even when
    // it was not the last one tried.
    if (wrongBytes) co_return *wrongBytes;
    if (own) co_return *own;
    co_return last;
}

}  // namespace Addons
