/*
 * Holds the component definition of the list page creator, whose behaviour comes from BaseCreator.
 */
#include "app/addons/list/AddonsListPageCreator.h"

#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonsListPageCreator)

}  // namespace Addons
