/*
 * Gives scene files access to the two snap settings, which a gliding carousel reads again in every
 * late update.
 */
#include "app/addons/carousel/FixedScrollRectData.h"

#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(FixedScrollRectData)

void FixedScrollRectData::Describe(Engine::TypeBuilder<FixedScrollRectData>& type) {
    type.Field("decelerationRate", &FixedScrollRectData::decelerationRate);
    type.Field("minLerpedMagnitude", &FixedScrollRectData::minLerpedMagnitude);
}

}  // namespace Addons
