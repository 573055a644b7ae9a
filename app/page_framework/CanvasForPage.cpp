/*
 * Looks up the canvas component of its own object on Awake and, when released, hands itself to the
 * pool it was given or logs a warning.
 */
#include "app/page_framework/CanvasForPage.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace UI {

ENGINE_DEFINE_COMPONENT(CanvasForPage)

void CanvasForPage::Awake() { _canvas = GetComponent<Engine::Canvas>(); }

void CanvasForPage::SetFree() {
    if (auto* pool = _pool.Get()) {
        pool->SetFree(*this);
    } else {
        Engine::Log::Warning("canvas \"{}\" has no pool to go back to", gameObject().Path());
    }
}

}  // namespace UI
