#pragma once
// The canvas one page is drawn on. Its sorting order, set by the canvas pool,
// places the page above every page taken before it.

#include "app/page_framework/IPool.h"
#include "app/page_framework/InterfaceRef.h"
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace UI {

class CanvasForPage : public Engine::Component {
    ENGINE_COMPONENT(CanvasForPage)
public:
    IPool<CanvasForPage>* GetPool() const { return _pool.Get(); }
    void SetPool(IPool<CanvasForPage>* pool) { _pool.Set(pool); }

    Engine::Canvas* Canvas() const { return _canvas.Get(); }
    // Gives the canvas back to its pool.
    void SetFree();

protected:
    void Awake() override;

private:
    mutable InterfaceRef<IPool<CanvasForPage>> _pool;
    Engine::Ref<Engine::Canvas> _canvas;
};

}  // namespace UI
