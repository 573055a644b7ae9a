/*
 * Takes one free list page from the pool and adds a card to it for each configured record; showing
 * the page is left to the caller.
 */
#include "app/addons/list/AddonDataFiller.h"

#include "app/addons/catalogue/CatalogueFieldTraits.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonDataFiller)

void AddonDataFiller::Describe(Engine::TypeBuilder<AddonDataFiller>& type) {
    DescribeFiller(type);
    type.Field("AddonsPageData", &AddonDataFiller::AddonsPageData);
}

AddonsListPage& AddonDataFiller::GetFreeWithFillData() {
    AddonsListPage& page = RequirePool().GetFree();
    // With an empty catalogue the page is returned without added cards.
    for (const AddonPageDataPtr& record : AddonsPageData) page.AddCardData(record);
    return page;
}

}  // namespace Addons
