#pragma once
// Shows one configured record on a configured add-on page, for previewing a record:
// configuration may bind SetDataToAddonPageAndShow to a button. Nothing in the
// application calls it.
//
//   {"type": "SingleDataFillerInAddonPage", "addonPageData": RECORD, "addonPage": "Preview/AddonPage"}

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/page/AddonPage.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Addons {

class SingleDataFillerInAddonPage : public Engine::Component {
    ENGINE_COMPONENT(SingleDataFillerInAddonPage)
public:
    AddonPageDataPtr addonPageData;
    Engine::Ref<AddonPage> addonPage;

    void SetDataToAddonPageAndShow();

    static void Describe(Engine::TypeBuilder<SingleDataFillerInAddonPage>& type);
};

}  // namespace Addons
