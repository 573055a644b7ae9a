#pragma once
// Holds the catalogue and fills add-on list pages with it: one card per record, in
// catalogue order. The main menu's add-ons button calls its ShowFilledPage.
//
//   {"type": "AddonDataFiller", "AddonsPageData": "catalogue.json"}
//   filler.ShowFilledPage();      // the list, filled, pushed

#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/page_framework/BaseFiller.h"

namespace Addons {

class AddonDataFiller : public UI::BaseFiller<AddonsListPage> {
    ENGINE_COMPONENT(AddonDataFiller)
public:
    // The catalogue (configuration): a catalogue file or records written in place.
    std::vector<AddonPageDataPtr> AddonsPageData;

    AddonsListPage& GetFreeWithFillData() override;

    static void Describe(Engine::TypeBuilder<AddonDataFiller>& type);
};

}  // namespace Addons
