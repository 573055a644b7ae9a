/*
 * Keeps a template and a camera as configuration, plus a pool reference that is handed to each
 * canvas it creates.
 */
#pragma once
// Makes page canvases from the canvas template.

#include "app/page_framework/CanvasForPage.h"
#include "app/page_framework/IPool.h"
#include "app/page_framework/InterfaceRef.h"
#include "engine/core/Component.h"
#include "engine/ui/Camera.h"

namespace UI {

class CanvasCreator : public Engine::Component, public ICreation<CanvasForPage> {
    ENGINE_COMPONENT(CanvasCreator)
public:
    Engine::Ref<CanvasForPage> canvasTemplate;
    Engine::Ref<Engine::Camera> cameraForCanvas;

    // GetOrFind stores what it finds on this object, so the search runs again only while no live
    // pool is stored.
    IPool<CanvasForPage>* GetPool() override { return _pool.GetOrFind(gameObject()); }
    void SetPool(IPool<CanvasForPage>* pool) override { _pool.Set(pool); }
    CanvasForPage& Create() override;

    static void Describe(Engine::TypeBuilder<CanvasCreator>& type);

private:
    InterfaceRef<IPool<CanvasForPage>> _pool;
};

}  // namespace UI
