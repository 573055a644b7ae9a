/*
 * Binds the scene field to the member that SetExtraReferences later copies into a page, so both
 * must name the same loader.
 */
#include "app/addons/page/AddonPageCreator.h"

#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonPageCreator)

void AddonPageCreator::Describe(Engine::TypeBuilder<AddonPageCreator>& type) {
    DescribeCreator(type);
    type.Field("AddonLoader", &AddonPageCreator::AddonLoader);
}

void AddonPageCreator::SetExtraReferences(AddonPage& page) { page.AddonLoader = AddonLoader; }

}  // namespace Addons
