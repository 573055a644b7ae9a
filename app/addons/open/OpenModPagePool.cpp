/*
 * Holds the component definition of the open-addon page pool, whose behaviour comes from BasePool.
 */
#include "app/addons/open/OpenModPagePool.h"

#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(OpenModPagePool)

}  // namespace Addons
