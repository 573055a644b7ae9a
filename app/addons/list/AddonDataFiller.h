#pragma once
// Holds the catalogue and fills add-on list pages with it: one card per record, in
// catalogue order. The main menu's add-ons button calls its ShowFilledPage.
//
//   {"type": "AddonDataFiller", "AddonsPageData": "catalogue.json"}
//   filler.ShowFilledPage();      // the list, filled, pushed
//
// With a served catalogue set up (ServedCatalogue), the filler fetches it once at
// start in the background; a newer catalogue that passes every check replaces
// AddonsPageData the next time the list is filled, so a list on screen never
// changes under the user's finger.
//
// The sources the user added (CatalogueSourceSet) come after the catalogue, each with
// its chip, when they are on: the list shows their records merged
// (CatalogueSources::Merge, the catalogue first), and each source is refreshed once
// at start in the background, as the served catalogue is.

#include <optional>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "app/page_framework/BaseFiller.h"
#include "engine/core/Task.h"

namespace Addons {

class AddonDataFiller : public UI::BaseFiller<AddonsListPage> {
    ENGINE_COMPONENT(AddonDataFiller)
public:
    // The catalogue (configuration): a catalogue file or records written in place.
    std::vector<AddonPageDataPtr> AddonsPageData;

    AddonsListPage& GetFreeWithFillData() override;

    // A fetched catalogue waits here for the next filling.
    bool HasPendingCatalogue() const { return _pending.has_value(); }
    // The records the last filling showed, merged from every source that is on.
    const std::vector<AddonPageDataPtr>& ShownRecords() const { return _shown; }
    // The catalogue's records and those of every source that is on, merged as the list
    // merges them.
    std::vector<AddonPageDataPtr> MergedRecords() const;

    static void Describe(Engine::TypeBuilder<AddonDataFiller>& type);

protected:
    void Start() override;

private:
    Engine::Task<> FetchServedCatalogue();
    Engine::Task<> RefreshSources(std::shared_ptr<CatalogueSourceSet> sources);

    std::optional<std::vector<AddonPageDataPtr>> _pending;
    std::vector<AddonPageDataPtr> _shown;
};

}  // namespace Addons
