/*
 * Hands out a queued canvas if a live one is left, otherwise asks the creator for one, then stamps
 * it with a sorting order.
 */
#include "app/page_framework/CanvasPool.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"

namespace UI {

ENGINE_DEFINE_COMPONENT(CanvasPool)

CanvasForPage& CanvasPool::GetFree() {
    CanvasForPage* canvas = nullptr;
    while (!canvas && !_freeCanvases.empty()) {
        canvas = _freeCanvases.front().Get();  // a canvas destroyed meanwhile is dropped
        _freeCanvases.pop_front();
    }
    if (!canvas) {
        ICreation<CanvasForPage>* creator = GetCreator();
        if (!creator) {
            throw Engine::InvalidOperationException("canvas pool \"" + gameObject().Path() +
                                                    "\" has no canvas creator on its object");
        }
        canvas = &creator->Create();
    }
    // The set is sorted, so rbegin is the highest order; the -1 from the constructor makes the
    // first order 0.
    const int order = *_sortingOrders.rbegin() + 1;
    if (Engine::Canvas* c = canvas->Canvas()) c->SetSortingOrder(order);
    _sortingOrders.insert(order);
    return *canvas;
}

void CanvasPool::SetFree(CanvasForPage& toSetFree) {
    _freeCanvases.emplace_back(&toSetFree);
    // Erases by value, so the canvas must still carry the order GetFree gave it; otherwise the old
    // entry stays and keeps later orders high.
    if (Engine::Canvas* c = toSetFree.Canvas()) _sortingOrders.erase(c->sortingOrder());
}

}  // namespace UI
