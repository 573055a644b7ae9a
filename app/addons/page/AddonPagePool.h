#pragma once
// The pool of add-on pages; callers take one with BasePool<AddonPage>::Instance->GetFree().

#include "app/addons/page/AddonPage.h"
#include "app/page_framework/BasePool.h"

namespace Addons {

class AddonPagePool : public UI::BasePool<AddonPage> {
    ENGINE_COMPONENT(AddonPagePool)
public:
    static void Describe(Engine::TypeBuilder<AddonPagePool>& type) { DescribePool(type); }
};

}  // namespace Addons
