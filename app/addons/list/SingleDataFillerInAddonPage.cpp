#include "app/addons/list/SingleDataFillerInAddonPage.h"

#include "app/addons/catalogue/CatalogueFieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(SingleDataFillerInAddonPage)

void SingleDataFillerInAddonPage::Describe(Engine::TypeBuilder<SingleDataFillerInAddonPage>& type) {
    type.Field("addonPageData", &SingleDataFillerInAddonPage::addonPageData);
    type.Field("addonPage", &SingleDataFillerInAddonPage::addonPage);
    type.Method("SetDataToAddonPageAndShow", &SingleDataFillerInAddonPage::SetDataToAddonPageAndShow);
}

void SingleDataFillerInAddonPage::SetDataToAddonPageAndShow() {
    if (!addonPageData || !addonPage) {
        Engine::Log::Error("preview \"{}\" needs its fields addonPageData and addonPage", gameObject().Path());
        return;
    }
    addonPage->SetData(*addonPageData);
    addonPage->ShowWithPagesController();
}

}  // namespace Addons
