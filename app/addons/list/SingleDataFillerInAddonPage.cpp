/*
 * Registers the second component name; the fields, the method and the behaviour all come from the
 * base class.
 */
#include "app/addons/list/SingleDataFillerInAddonPage.h"

#include "app/addons/catalogue/CatalogueFieldTraits.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(SingleDataFillerInAddonPage)

void SingleDataFillerInAddonPage::Describe(Engine::TypeBuilder<SingleDataFillerInAddonPage>& type) {
    type.Base<CardDataFillerInAddonPage>();
}

}  // namespace Addons
