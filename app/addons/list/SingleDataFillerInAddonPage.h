#pragma once
// The same preview as CardDataFillerInAddonPage under its second name, for
// configuration that uses it: one configured record shown on a configured add-on page.
//
//   {"type": "SingleDataFillerInAddonPage", "addonPageData": RECORD, "addonPage": "Preview/AddonPage"}

#include "app/addons/list/CardDataFillerInAddonPage.h"

namespace Addons {

class SingleDataFillerInAddonPage : public CardDataFillerInAddonPage {
    ENGINE_COMPONENT(SingleDataFillerInAddonPage)
public:
    static void Describe(Engine::TypeBuilder<SingleDataFillerInAddonPage>& type);
};

}  // namespace Addons
