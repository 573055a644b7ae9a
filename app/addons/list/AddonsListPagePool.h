#pragma once
// The pool of add-on list pages.

#include "app/addons/list/AddonsListPage.h"
#include "app/page_framework/BasePool.h"

namespace Addons {

class AddonsListPagePool : public UI::BasePool<AddonsListPage> {
    ENGINE_COMPONENT(AddonsListPagePool)
public:
    static void Describe(Engine::TypeBuilder<AddonsListPagePool>& type) { DescribePool(type); }
};

}  // namespace Addons
