#pragma once
// The sources the user added to the list, each a served catalogue (ServedCatalogue)
// kept offline-first in its own folder, DATA/sources/FOLDER (CatalogueSource::FolderName),
// and listed in DATA/sources/sources.json (CatalogueSources). At start each shows its
// last good catalogue; Refresh asks its server for a newer one.
//
//   auto sources = Addons::CatalogueSourceSet::ForFolder(dataFolder);
//   if (auto refused = sources->Check(url, key)) show(*refused);   // before asking the user
//   AddResult added = co_await sources->Add(url, key);             // fetched, checked, then kept
//   sources->SetEnabled(url, false);
//   std::vector<AddonPageDataPtr> gone = sources->Remove(url);    // the caller ends their fetches
//
// A source is written to sources.json only once its first catalogue has been fetched
// and its signature checked; a refused one leaves no folder behind. Removing a source
// while its catalogue is being fetched stops that fetch at its next step, before it
// writes anything more, and its folder goes.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/sources/CatalogueSources.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace Addons {

class CatalogueSourceSet : public std::enable_shared_from_this<CatalogueSourceSet> {
public:
    // Reads sources.json and each source's kept catalogue.
    explicit CatalogueSourceSet(std::filesystem::path dataFolder);
    // The set of a data folder, made on first use and kept for the run.
    static std::shared_ptr<CatalogueSourceSet> ForFolder(const std::filesystem::path& dataFolder);
    // Forgets the set of every folder (tests: a data folder of their own each time).
    static void ForgetAll();

    struct Source {
        CatalogueSource source;
        std::unique_ptr<ServedCatalogue> served;
        std::vector<AddonPageDataPtr> records;
    };
    const std::vector<Source>& Sources() const { return _sources; }
    const Source* Find(const std::string& url) const;
    const Source* FindByName(const std::string& name) const;

    enum class Outcome {
        Added,
        BadAddress,
        BadKey,
        AlreadyThere,
        NoAnswer,
        Unreachable,
        BadSignature,
        BadCatalogue,
        NotStored,
    };
    struct AddResult {
        Outcome outcome = Outcome::Added;
        std::string name;         // Added: the source's name
        std::size_t records = 0;  // Added: its add-ons
        std::string detail;       // otherwise: why, in the log's words
    };

    // Why this address and key cannot be added (before anything is fetched), or
    // nullopt. `others` are addresses that are sources already (the application's own).
    std::optional<AddResult> Check(const std::string& url, const std::string& publicKey,
                                   const std::vector<std::string>& others = {}) const;
    // Fetches the source's first catalogue, checks it, and keeps the source (last in
    // the order). The task may outlive the set's users: it holds the set.
    Engine::Task<AddResult> Add(std::string url, std::string publicKey, std::vector<std::string> others = {});
    // Asks the source's server for a newer catalogue; true when one was taken.
    Engine::Task<bool> Refresh(std::string url);
    // Switches a source on or off in the list (kept); false for no such source.
    bool SetEnabled(const std::string& url, bool enabled);
    // Removes the source, its folder and its line of sources.json; returns the records
    // it had, so that the caller ends the fetches of their files.
    std::vector<AddonPageDataPtr> Remove(const std::string& url);

    // The name a source is shown by: the Name its catalogue gives, or its server's.
    static std::string NameFor(const std::string& url, const std::string& catalogueName);

    // Raised after every change of the sources or their records.
    Engine::Event<> OnChange;
    // Counts the changes, so that a list knows it shows an older state.
    unsigned Revision() const { return _revision; }

private:
    std::filesystem::path FolderOf(const CatalogueSource& source) const;
    std::vector<CatalogueSource> Listed() const;
    void Changed();

    std::filesystem::path _dataFolder;
    std::vector<Source> _sources;
    std::set<std::string> _adding;
    unsigned _revision = 0;
};

}  // namespace Addons
