/*
 * Hands the configured loader to the pages it makes, on top of what BaseCreator does.
 */
#include "app/addons/open/OpenModPageCreator.h"

#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(OpenModPageCreator)

void OpenModPageCreator::Describe(Engine::TypeBuilder<OpenModPageCreator>& type) {
    DescribeCreator(type);
    type.Field("addonLoader", &OpenModPageCreator::addonLoader);
}

// The page reads this reference in WireButtons, so it has to be set before the page is wired.
void OpenModPageCreator::SetExtraReferences(OpenModPage& page) { page.AddonLoader = addonLoader; }

}  // namespace Addons
