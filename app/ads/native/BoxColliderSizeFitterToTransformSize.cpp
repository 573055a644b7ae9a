/*
 * Holds just the component's definition; the sizing runs from its header.
 */
#include "app/ads/native/BoxColliderSizeFitterToTransformSize.h"

namespace Ads {

ENGINE_DEFINE_COMPONENT(BoxColliderSizeFitterToTransformSize)

}  // namespace Ads
