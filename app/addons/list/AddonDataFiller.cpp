/*
 * Gathers the catalogue and the added sources into one list and hands it to a page from the pool.
 * Start launches the background work; a served catalogue that arrives is parked in _pending and
 * takes effect in GetFreeWithFillData, which swaps it in before it takes a page and merges. The
 * sources are looked up again by data folder at each use, so a filling sees their records as they
 * are then.
 */
#include "app/addons/list/AddonDataFiller.h"

#include "app/addons/catalogue/CatalogueFieldTraits.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/queue/QueueCatalogue.h"
#include "app/addons/sources/RecordOrigins.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonDataFiller)

void AddonDataFiller::Describe(Engine::TypeBuilder<AddonDataFiller>& type) {
    DescribeFiller(type);
    type.Field("AddonsPageData", &AddonDataFiller::AddonsPageData);
}

void AddonDataFiller::Start() {
    auto sources = CatalogueSourceSet::ForFolder(Engine::Host::Current().paths().persistentDataPath);
    // Dropped with the filler: the fetches end (their transfers abort) when the scene goes.
    if (!sources->Sources().empty()) Engine::Host::Current().tasks().Start(RefreshSources(sources), this);
    if (!ServedCatalogue::IsEnabled()) return;
    Engine::Host::Current().tasks().Start(FetchServedCatalogue(), this);
}

// The shared pointer is taken by value, so the coroutine keeps the set alive while it is
// suspended.
Engine::Task<> AddonDataFiller::RefreshSources(std::shared_ptr<CatalogueSourceSet> sources) {
    std::vector<std::string> urls;
    for (const auto& source : sources->Sources()) {
        if (source.source.enabled) urls.push_back(source.source.url);
    }
    // The addresses were copied beforehand because the set may change during a co_await, which
    // would break a loop over its sources. They are refreshed one after another.
    for (const std::string& url : urls) co_await sources->Refresh(url);
}

Engine::Task<> AddonDataFiller::FetchServedCatalogue() {
    auto records = co_await ServedCatalogue::Fetch(Engine::Host::Current().paths().persistentDataPath);
    // With nullopt nothing is parked, and the next filling keeps the records it has.
    if (records) _pending = std::move(*records);
}

std::vector<AddonPageDataPtr> AddonDataFiller::MergedRecords() const {
    if (!Engine::Host::HasCurrent()) return AddonsPageData;
    // A catalogue still waiting in _pending is not part of this result; it counts from the next
    // filling on.
    std::vector<std::vector<AddonPageDataPtr>> bySource{AddonsPageData};
    for (const auto& source :
         CatalogueSourceSet::ForFolder(Engine::Host::Current().paths().persistentDataPath)->Sources()) {
        if (source.source.enabled) bySource.push_back(source.records);
    }
    if (bySource.size() == 1) return AddonsPageData;
    std::vector<AddonPageDataPtr> records;
    for (const CatalogueSources::Merged& item : CatalogueSources::Merge(bySource)) records.push_back(item.record);
    return records;
}

AddonsListPage& AddonDataFiller::GetFreeWithFillData() {
    if (_pending) {
        AddonsPageData = std::move(*_pending);
        // A moved-from optional still holds a value, so without the reset the next filling would
        // swap in the emptied vector.
        _pending.reset();
        // The background fetches follow the records they were asked for.
        // The sources' records are followed too (their fetches are not the catalogue's to cancel).
        if (const auto queue = DownloadQueue::Existing(Engine::Host::Current().paths().persistentDataPath)) {
            // Unlike the list below, this takes in the sources that are switched off too.
            std::vector<AddonPageDataPtr> known = AddonsPageData;
            for (const auto& source :
                 CatalogueSourceSet::ForFolder(Engine::Host::Current().paths().persistentDataPath)->Sources()) {
                known.insert(known.end(), source.records.begin(), source.records.end());
            }
            FollowCatalogue(*queue, known);
        }
        Engine::Log::Info("the add-on list shows the served catalogue, Version {}", ServedCatalogue::KeptVersion());
    }
    AddonsListPage& page = RequirePool().GetFree();
    // bySource and names grow together, so a position means the same source in both, with the
    // catalogue at 0. A source that is off takes no position: with the first source off and the
    // second on, the second is 1.
    std::vector<std::vector<AddonPageDataPtr>> bySource{AddonsPageData};
    std::vector<std::string> names{RecordOrigins::MainSourceName()};
    if (Engine::Host::HasCurrent()) {
        for (const auto& source :
             CatalogueSourceSet::ForFolder(Engine::Host::Current().paths().persistentDataPath)->Sources()) {
            if (!source.source.enabled) continue;
            bySource.push_back(source.records);
            names.push_back(source.source.name);
        }
    }
    if (bySource.size() == 1) {
        // An earlier filling may have recorded origins for merged rows; with the catalogue alone
        // they no longer apply.
        RecordOrigins::Clear();
        _shown = AddonsPageData;
        page.AddCardsData(_shown);
        page.SetSources({}, {});
        return page;
    }
    const std::vector<CatalogueSources::Merged> merged = CatalogueSources::Merge(bySource);
    RecordOrigins::Set(merged, names);
    _shown.clear();
    _shown.reserve(merged.size());
    std::vector<std::uint16_t> sourceOfRow;
    sourceOfRow.reserve(merged.size());
    for (const CatalogueSources::Merged& item : merged) {
        _shown.push_back(item.record);
        sourceOfRow.push_back(static_cast<std::uint16_t>(item.source));
    }
    page.AddCardsData(_shown);
    page.SetSources(names, std::move(sourceOfRow));
    return page;
}

}  // namespace Addons
