/*
 * Shows one configured record on one configured add-on page, without the list or a page pool. The
 * method is registered by name next to the two fields it needs.
 */
#include "app/addons/list/CardDataFillerInAddonPage.h"

#include "app/addons/catalogue/CatalogueFieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(CardDataFillerInAddonPage)

void CardDataFillerInAddonPage::Describe(Engine::TypeBuilder<CardDataFillerInAddonPage>& type) {
    type.Field("addonPageData", &CardDataFillerInAddonPage::addonPageData);
    type.Field("addonPage", &CardDataFillerInAddonPage::addonPage);
    type.Method("SetDataToAddonPageAndShow", &CardDataFillerInAddonPage::SetDataToAddonPageAndShow);
}

void CardDataFillerInAddonPage::SetDataToAddonPageAndShow() {
    if (!addonPageData || !addonPage) {
        Engine::Log::Error("preview \"{}\" needs its fields addonPageData and addonPage", gameObject().Path());
        return;
    }
    // Showing does not fill the page, so the data goes in first. If SetData throws, the page is
    // not shown.
    addonPage->SetData(*addonPageData);
    addonPage->ShowWithPagesController();
}

}  // namespace Addons
