/*
 * Hands the carousel's three component types to the caller's registry, one Register call each; a
 * further component type needs its own call here.
 */
#include "app/addons/carousel/RegisterCarouselComponents.h"

#include "app/addons/carousel/FixedScrollRect.h"
#include "app/addons/carousel/FixedScrollRectData.h"
#include "app/addons/carousel/ImageController.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

void RegisterCarouselComponents(Engine::ComponentRegistry& registry) {
    registry.Register<FixedScrollRect>();
    registry.Register<FixedScrollRectData>();
    registry.Register<ImageController>();
}

}  // namespace Addons
