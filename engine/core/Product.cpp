/*
 * Holds one process-wide identity in a function-local static, so the reference Product() returns
 * stays valid across SetProduct.
 */
#include "engine/core/Product.h"

#include <utility>

namespace Engine {

namespace {

ProductIdentity& Identity() {
    static ProductIdentity identity;
    return identity;
}

}  // namespace

void SetProduct(ProductIdentity identity) { Identity() = std::move(identity); }

const ProductIdentity& Product() { return Identity(); }

}  // namespace Engine
