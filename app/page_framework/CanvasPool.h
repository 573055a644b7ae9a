#pragma once
// Hands out page canvases with a sorting order one above the highest in use, and
// takes them back. Free canvases are reused first in, first out.
//
// Orders in use {0, 1, 2}: returning 1 and asking again gives 3; returning 2 and 3
// and asking again gives 1; with every canvas back, the next gets 0.

#include <list>
#include <set>

#include "app/page_framework/CanvasForPage.h"
#include "app/page_framework/IPool.h"
#include "app/page_framework/InterfaceRef.h"
#include "engine/core/Component.h"

namespace UI {

class CanvasPool : public Engine::Component, public IPool<CanvasForPage> {
    ENGINE_COMPONENT(CanvasPool)
public:
    CanvasPool() { _sortingOrders.insert(-1); }

    ICreation<CanvasForPage>* GetCreator() override { return _creator.GetOrFind(gameObject()); }
    void SetCreator(ICreation<CanvasForPage>* creator) override { _creator.Set(creator); }
    CanvasForPage& GetFree() override;
    void SetFree(CanvasForPage& toSetFree) override;

    std::size_t FreeCount() const { return _freeCanvases.size(); }
    const std::set<int>& SortingOrdersInUse() const { return _sortingOrders; }

private:
    std::list<Engine::Ref<CanvasForPage>> _freeCanvases;
    std::set<int> _sortingOrders;
    InterfaceRef<ICreation<CanvasForPage>> _creator;
};

}  // namespace UI
