#pragma once
// Makes open-addon pages from the page template and gives each the scene's
// AddonLoader (configured as "addonLoader"), which the page follows from then on.

#include "app/addons/AddonLoader.h"
#include "app/addons/open/OpenModPage.h"
#include "app/page_framework/BaseCreator.h"

namespace Addons {

class OpenModPageCreator : public UI::BaseCreator<OpenModPage> {
    ENGINE_COMPONENT(OpenModPageCreator)
public:
    Engine::Ref<AddonLoader> addonLoader;

    static void Describe(Engine::TypeBuilder<OpenModPageCreator>& type);

protected:
    void SetExtraReferences(OpenModPage& page) override;
};

}  // namespace Addons
