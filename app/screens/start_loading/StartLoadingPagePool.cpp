/*
 * Overrides SetFree to destroy the returned page's whole game object, so callers must not touch
 * the page after giving it back.
 */
#include "app/screens/start_loading/StartLoadingPagePool.h"

#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace UI::UIStates {

ENGINE_DEFINE_COMPONENT(StartLoadingPagePool)

void StartLoadingPagePool::SetFree(StartLoadingPage& toSetFree) {
    Engine::Host::Current().scene().Destroy(toSetFree.gameObject());
}

}  // namespace UI::UIStates
