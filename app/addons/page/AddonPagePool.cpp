/*
 * Defines the pool component, whose fields the header describes through DescribePool.
 */
#include "app/addons/page/AddonPagePool.h"

#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonPagePool)

}  // namespace Addons
