/*
 * Overrides SetFree to destroy the page's whole game object through the scene, so callers must not
 * use the page after returning it.
 */
#include "app/screens/start_loading/StartLoadingPagePool.h"

#include "engine/core/Host.h"
#include "engine/core/TypeBuilder.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(StartLoadingPagePool)

void StartLoadingPagePool::SetFree(StartLoadingPage& toSetFree) {
    Engine::Host::Current().scene().Destroy(toSetFree.gameObject());
}

}  // namespace UI::UIStates
