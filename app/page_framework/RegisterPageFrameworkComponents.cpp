/*
 * Enters the framework's controller, canvas and animator components in the registry passed by the
 * caller, with one call per type.
 */
#include "app/page_framework/RegisterPageFrameworkComponents.h"

#include "app/page_framework/BasePageAnimator.h"
#include "app/page_framework/CanvasCreator.h"
#include "app/page_framework/CanvasForPage.h"
#include "app/page_framework/CanvasPool.h"
#include "app/page_framework/OverlayPageAnimator.h"
#include "app/page_framework/SimplePageAnimator.h"
#include "app/page_framework/UIPagesController.h"
#include "engine/core/TypeBuilder.h"

namespace UI {

// BasePageAnimator is included but not entered itself; the two animators built on it are. A new
// component meant for scene files needs its own line here.
void RegisterPageFrameworkComponents(Engine::ComponentRegistry& registry) {
    registry.Register<UIPagesController>();
    registry.Register<CanvasForPage>();
    registry.Register<CanvasPool>();
    registry.Register<CanvasCreator>();
    registry.Register<SimplePageAnimator>();
    registry.Register<OverlayPageAnimator>();
}

}  // namespace UI
