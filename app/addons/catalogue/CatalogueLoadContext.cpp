#include "app/addons/catalogue/CatalogueLoadContext.h"

#include "app/addons/catalogue/CatalogueException.h"

namespace Addons {

void CatalogueLoadContext::Throw(std::string message) const { throw CatalogueException(message); }

}  // namespace Addons
