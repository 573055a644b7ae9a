#include "app/addons/catalogue/CatalogueLoadContext.h"

#include "app/addons/catalogue/CatalogueException.h"

namespace Addons {

void CatalogueLoadContext::Throw(const std::string& message) const { throw CatalogueException(message); }

}  // namespace Addons
