/*
 * Holds the component definition of the list page pool, whose behaviour comes from BasePool.
 */
#include "app/addons/list/AddonsListPagePool.h"

#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonsListPagePool)

}  // namespace Addons
