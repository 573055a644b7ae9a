#pragma once
// A filler takes a page from its pool, subscribes to it or gives it its data, and
// returns it without pushing it. UIPageFiller is the part the page stack sees
// (it asks the start page's filler for its page without knowing the page type).

#include "app/page_framework/IPool.h"
#include "app/page_framework/InterfaceRef.h"
#include "app/page_framework/UIBasePage.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"

namespace UI {

class UIPageFiller : public Engine::Component {
public:
    virtual UIBasePage& GetFreeFilledPage() = 0;
};

template <class T>
class BaseFiller : public UIPageFiller {
public:
    IPool<T>* GetPool() { return _pool.GetOrFind(this->gameObject()); }
    void SetPool(IPool<T>* pool) { _pool.Set(pool); }

    virtual T& GetFreeWithFillData() = 0;
    UIBasePage& GetFreeFilledPage() override { return GetFreeWithFillData(); }

    // Takes a filled page and pushes it; for configured event lists.
    void ShowFilledPage() { GetFreeWithFillData().ShowWithPagesController(); }

    template <class D>
    static void DescribeFiller(Engine::TypeBuilder<D>& type) {
        type.Method("ShowFilledPage", &BaseFiller::ShowFilledPage);
    }

protected:
    // The pool, or an error naming the filler when there is none on its object.
    IPool<T>& RequirePool() {
        if (IPool<T>* pool = GetPool()) return *pool;
        throw Engine::InvalidOperationException("filler \"" + this->gameObject().Path() +
                                                "\" has no page pool on its object");
    }

private:
    InterfaceRef<IPool<T>> _pool;
};

}  // namespace UI
