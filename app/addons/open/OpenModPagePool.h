#pragma once
// The pool of open-addon pages; callers take one with BasePool<OpenModPage>::Instance->GetFree().

#include "app/addons/open/OpenModPage.h"
#include "app/page_framework/BasePool.h"

namespace Addons {

class OpenModPagePool : public UI::BasePool<OpenModPage> {
    ENGINE_COMPONENT(OpenModPagePool)
public:
    static void Describe(Engine::TypeBuilder<OpenModPagePool>& type) { DescribePool(type); }
};

}  // namespace Addons
