#pragma once
// Makes add-on list pages from the page template.

#include "app/addons/list/AddonsListPage.h"
#include "app/page_framework/BaseCreator.h"

namespace Addons {

class AddonsListPageCreator : public UI::BaseCreator<AddonsListPage> {
    ENGINE_COMPONENT(AddonsListPageCreator)
public:
    static void Describe(Engine::TypeBuilder<AddonsListPageCreator>& type) { DescribeCreator(type); }
};

}  // namespace Addons
