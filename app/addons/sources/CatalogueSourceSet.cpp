/*
 * Keeps the catalogue sources of a data folder in memory, in step with the list file and with one
 * folder per source on disk. The constructor loads the list and each source's kept records; Add,
 * Refresh, SetEnabled and Remove then alter _sources and finish through Changed(), which tells the
 * listeners. Add and Refresh suspend while a catalogue is fetched, and the set may change during
 * that time, so both look at _sources again afterwards. Addresses under way are held in _adding,
 * which Check reads beside the listed sources.
 */
#include "app/addons/sources/CatalogueSourceSet.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/sources/Mirrors.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/Url.h"

namespace Addons {
namespace fs = std::filesystem;

namespace {

// The map owns its sets, so a set outlives its last outside user until ForgetAll().
std::map<fs::path, std::shared_ptr<CatalogueSourceSet>>& Sets() {
    // Main thread only, like every user of the sources.
    static std::map<fs::path, std::shared_ptr<CatalogueSourceSet>> sets;
    return sets;
}

CatalogueSourceSet::Outcome OutcomeOf(ServedCatalogue::Refusal refusal) {
    using Refusal = ServedCatalogue::Refusal;
    using Outcome = CatalogueSourceSet::Outcome;
    switch (refusal) {
        case Refusal::NoAnswer:
            return Outcome::NoAnswer;
        case Refusal::Unreachable:
            return Outcome::Unreachable;
        case Refusal::BadSignature:
            return Outcome::BadSignature;
        case Refusal::NotStored:
            return Outcome::NotStored;
        // None shares the BadCatalogue outcome, so a fetch that failed without a stated reason
        // still reports a failure.
        case Refusal::None:
        case Refusal::BadCatalogue:
            break;
    }
    return Outcome::BadCatalogue;
}

}  // namespace

std::shared_ptr<CatalogueSourceSet> CatalogueSourceSet::ForFolder(const fs::path& dataFolder) {
    // Normalising makes "a/b/../c" and "a/c" one set. It works on the text alone, so a relative
    // and an absolute path to the same folder remain two keys.
    const fs::path key = dataFolder.lexically_normal();
    auto& set = Sets()[key];
    if (!set) set = std::make_shared<CatalogueSourceSet>(key);
    return set;
}

// A set with an Add or Refresh under way lives on until that task ends, as the task holds it; the
// next ForFolder() reads a new set from disk.
void CatalogueSourceSet::ForgetAll() { Sets().clear(); }

CatalogueSourceSet::CatalogueSourceSet(fs::path dataFolder) : _dataFolder(std::move(dataFolder)) {
    for (CatalogueSource& listed : CatalogueSources::Read(_dataFolder)) {
        Source source;
        source.source = std::move(listed);
        try {
            source.served =
                std::make_unique<ServedCatalogue>(source.source.url, source.source.publicKey, FolderOf(source.source));
        } catch (const Engine::Exception& e) {
            Engine::Log::Warning("sources: \"{}\" is left out: {}", source.source.url, e.what());
            continue;
        }
        // A source without kept records still joins the set, so that it stays listed and Refresh()
        // can find it.
        if (auto kept = source.served->ReadKept()) {
            source.records = std::move(*kept);
        } else {
            Engine::Log::Warning("sources: \"{}\" has no good kept catalogue; it is empty until it is refreshed",
                                 source.source.name);
        }
        _sources.push_back(std::move(source));
    }
}

// Add() asks for the folder while the name is still empty, the constructor and Remove() with the
// name set, so the result must not depend on the name.
fs::path CatalogueSourceSet::FolderOf(const CatalogueSource& source) const {
    return CatalogueSources::Folder(_dataFolder) / source.FolderName();
}

// The pointer leads into _sources: use it at once, and never across a co_await, an Add or a
// Remove.
const CatalogueSourceSet::Source* CatalogueSourceSet::Find(const std::string& url) const {
    for (const Source& source : _sources) {
        if (Engine::Url::EqualsNoCase(source.source.url, url)) return &source;
    }
    return nullptr;
}

// Names are compared exactly, unlike addresses. Add() numbers a name already taken, so a new
// source never shares one.
const CatalogueSourceSet::Source* CatalogueSourceSet::FindByName(const std::string& name) const {
    for (const Source& source : _sources) {
        if (source.source.name == name) return &source;
    }
    return nullptr;
}

std::vector<CatalogueSource> CatalogueSourceSet::Listed() const {
    std::vector<CatalogueSource> listed;
    listed.reserve(_sources.size());
    for (const Source& source : _sources) listed.push_back(source.source);
    return listed;
}

// Call it after _sources is altered; the revision rises first, so a listener already sees the new
// number.
void CatalogueSourceSet::Changed() {
    ++_revision;
    OnChange.Raise();
}

std::string CatalogueSourceSet::NameFor(const std::string& url, const std::string& catalogueName) {
    if (!catalogueName.empty()) return catalogueName;
    const std::size_t authority = url.find("://");
    if (authority == std::string::npos) return url;
    const std::size_t start = authority + 3;
    return url.substr(start, url.find('/', start) - start);
}

std::optional<CatalogueSourceSet::AddResult> CatalogueSourceSet::Check(const std::string& url,
                                                                       const std::string& publicKey,
                                                                       const std::vector<std::string>& others) const {
    std::vector<CatalogueSource> existing = Listed();
    // The caller's other addresses take part as if they were listed sources, so a match with one
    // of them is refused too.
    for (const std::string& other : others) existing.push_back({other, {}, NameFor(other, {}), true});
    if (auto why = CatalogueSources::Refusal(url, publicKey, existing)) {
        Outcome outcome = Outcome::BadAddress;
        // The outcome is read from the opening words of the message, so a change of wording in
        // CatalogueSources::Refusal must be made here as well; an unmatched message counts as
        // BadAddress.
        if (why->starts_with("this catalogue is a source already")) {
            outcome = Outcome::AlreadyThere;
        } else if (why->starts_with("the key")) {
            outcome = Outcome::BadKey;
        }
        return AddResult{outcome, {}, 0, *why};
    }
    for (const std::string& adding : _adding) {
        if (Engine::Url::EqualsNoCase(adding, url))
            return AddResult{Outcome::AlreadyThere, {}, 0, "this catalogue is being added already"};
    }
    return std::nullopt;
}

// The arguments are taken by value because the coroutine still needs them after it suspends, when
// a caller's strings may be gone.
Engine::Task<CatalogueSourceSet::AddResult> CatalogueSourceSet::Add(std::string url, std::string publicKey,
                                                                    std::vector<std::string> others) {
    // The task holds the set, whoever drops it meanwhile.
    const std::shared_ptr<CatalogueSourceSet> self = shared_from_this();
    // Must come before the folder is cleared: an address that is listed or being added has its
    // folder in use.
    if (auto refused = Check(url, publicKey, others)) co_return *refused;
    CatalogueSource source{url, publicKey, {}, true};
    const fs::path folder = FolderOf(source);
    std::error_code ignored;
    // A folder of an earlier try that never ended is not a source's: it goes.
    fs::remove_all(folder, ignored);
    auto served = std::make_unique<ServedCatalogue>(url, publicKey, folder);
    // Entered before the suspension, so a second Add() of this address is refused by Check() while
    // the first one waits.
    _adding.insert(url);
    std::optional<ServedCatalogue::Records> records = co_await served->Fetch();
    // Has to go before the second Check() below, which would otherwise find this very address and
    // refuse it.
    _adding.erase(url);
    if (!records) {
        AddResult refused{OutcomeOf(served->lastRefusalKind()), {}, 0, served->lastRefusal()};
        fs::remove_all(folder, ignored);
        Engine::Log::Warning("sources: \"{}\" is not added: {}", url, refused.detail);
        co_return refused;
    }
    // Another source may have come meanwhile under the same address.
    if (auto refused = Check(url, publicKey, others)) {
        fs::remove_all(folder, ignored);
        co_return *refused;
    }
    source.name = NameFor(url, served->name());
    // Each try starts from the plain name, so with "Main" and "Main 2" taken the result is "Main
    // 3", not "Main 2 3".
    for (int n = 2; FindByName(source.name); ++n) source.name = NameFor(url, served->name()) + " " + std::to_string(n);
    std::vector<CatalogueSource> listed = Listed();
    listed.push_back(source);
    // The list is written before _sources changes, so a failed write leaves the set in memory as
    // it was.
    try {
        CatalogueSources::Write(_dataFolder, listed);
    } catch (const std::exception& e) {
        fs::remove_all(folder, ignored);
        Engine::Log::Warning("sources: \"{}\" is not added: {}", url, e.what());
        co_return AddResult{Outcome::NotStored, {}, 0, e.what()};
    }
    // Filled before the next statement moves the name and the records away.
    AddResult added{Outcome::Added, source.name, records->size(), {}};
    _sources.push_back({std::move(source), std::move(served), std::move(*records)});
    Engine::Log::Info("sources: added \"{}\" ({}) with {} add-ons", added.name, url, added.records);
    Changed();
    co_return added;
}

Engine::Task<bool> CatalogueSourceSet::Refresh(std::string url) {
    const std::shared_ptr<CatalogueSourceSet> self = shared_from_this();
    const Source* source = Find(url);
    if (!source) co_return false;
    // The fetch holds the catalogue's state, not the source: a source removed meanwhile
    // stops it, and is looked up again after.
    std::optional<ServedCatalogue::Records> records = co_await source->served->Fetch();
    // After a failed fetch the source keeps the records it had, and no change is raised.
    if (!records) co_return false;
    for (Source& kept : _sources) {
        if (!Engine::Url::EqualsNoCase(kept.source.url, url)) continue;
        kept.records = std::move(*records);
        Changed();
        co_return true;
    }
    co_return false;
}

// The result says whether the address is a source, not whether the switch was saved; a failed
// write is only logged and the new state holds in memory.
bool CatalogueSourceSet::SetEnabled(const std::string& url, bool enabled) {
    for (Source& source : _sources) {
        if (!Engine::Url::EqualsNoCase(source.source.url, url)) continue;
        // Nothing to alter, so neither a write nor a change event follows.
        if (source.source.enabled == enabled) return true;
        source.source.enabled = enabled;
        try {
            CatalogueSources::Write(_dataFolder, Listed());
        } catch (const std::exception& e) {
            Engine::Log::Warning("sources: \"{}\" is switched {} for this run only: {}", source.source.name,
                                 enabled ? "on" : "off", e.what());
        }
        Changed();
        return true;
    }
    return false;
}

// Hands the removed source's records to the caller. An empty result can mean an unknown address or
// a source that had no records.
std::vector<AddonPageDataPtr> CatalogueSourceSet::Remove(const std::string& url) {
    auto it = std::find_if(_sources.begin(), _sources.end(),
                           [&](const Source& source) { return Engine::Url::EqualsNoCase(source.source.url, url); });
    if (it == _sources.end()) return {};
    // Records, folder and name are taken out now, because the erase below ends the life of what
    // the iterator points to.
    std::vector<AddonPageDataPtr> records = std::move(it->records);
    const fs::path folder = FolderOf(it->source);
    const std::string name = it->source.name;
    // Dropping the catalogue stops a fetch of it before its next write; its mirrors
    // serve no file of it any more.
    Mirrors::Unregister(it->source.url);
    _sources.erase(it);
    // Listed() reads _sources, so the write has to follow the erase. If it fails, the source is
    // gone from this set but the old list stays on disk.
    try {
        CatalogueSources::Write(_dataFolder, Listed());
    } catch (const std::exception& e) {
        Engine::Log::Warning("sources: the list without \"{}\" could not be kept: {}", name, e.what());
    }
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) Engine::Log::Warning("sources: the folder {} stays: {}", folder.string(), error.message());
    Engine::Log::Info("sources: removed \"{}\"", name);
    // Raised last, so listeners find the source gone and its folder already dealt with.
    Changed();
    return records;
}

}  // namespace Addons
