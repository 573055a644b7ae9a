/*
 * Builds a page canvas by instantiating the template into the current host's scene, then gives it
 * the creator's pool and camera.
 */
#include "app/page_framework/CanvasCreator.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace UI {

ENGINE_DEFINE_COMPONENT(CanvasCreator)

void CanvasCreator::Describe(Engine::TypeBuilder<CanvasCreator>& type) {
    type.Field("canvasTemplate", &CanvasCreator::canvasTemplate);
    type.Field("cameraForCanvas", &CanvasCreator::cameraForCanvas);
}

CanvasForPage& CanvasCreator::Create() {
    if (!canvasTemplate) {
        throw Engine::InvalidOperationException("canvas creator \"" + gameObject().Path() +
                                                "\" has no canvas template (field canvasTemplate)");
    }
    CanvasForPage& canvas = Engine::Host::Current().scene().Instantiate(canvasTemplate);
    // CanvasForPage::GetPool only reads its stored reference and never searches for a pool, so it
    // returns null until this is set.
    canvas.SetPool(GetPool());
    if (Engine::Canvas* host = canvas.Canvas()) host->worldCamera = cameraForCanvas;
    return canvas;
}

}  // namespace UI
