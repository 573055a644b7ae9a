#pragma once
// Makes add-on pages from the page template and gives each the scene's AddonLoader
// (configured as "AddonLoader").

#include "app/addons/AddonLoader.h"
#include "app/addons/page/AddonPage.h"
#include "app/page_framework/BaseCreator.h"

namespace Addons {

class AddonPageCreator : public UI::BaseCreator<AddonPage> {
    ENGINE_COMPONENT(AddonPageCreator)
public:
    Engine::Ref<::AddonLoader> AddonLoader;

    static void Describe(Engine::TypeBuilder<AddonPageCreator>& type);

protected:
    void SetExtraReferences(AddonPage& page) override;
};

}  // namespace Addons
