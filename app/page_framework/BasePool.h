#pragma once
// The pool of one page type: free pages, oldest freed first; a new page from the
// creator only when no free page is idle. Every page handed out gets a canvas
// above all canvases in use and is active, not yet pushed.
//
//   class MainMenuPool : public BasePool<MainMenuPage> { ENGINE_COMPONENT(MainMenuPool) ... };
//   MainMenuPage& page = BasePool<MainMenuPage>::Instance->GetFree();

#include <list>

#include "app/page_framework/CanvasPool.h"
#include "app/page_framework/IPool.h"
#include "app/page_framework/InterfaceRef.h"
#include "engine/core/Component.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace UI {

template <class T>
class BasePool : public Engine::Component, public IPool<T> {
public:
    // The live pool of page type T; set when the pool wakes, cleared when it goes.
    static inline BasePool<T>* Instance = nullptr;

    Engine::Ref<CanvasPool> canvasPool;

    ICreation<T>* GetCreator() override { return _creator.GetOrFind(this->gameObject()); }
    void SetCreator(ICreation<T>* creator) override { _creator.Set(creator); }

    T& GetFree() override {
        // Checked before a page is taken, so a failure loses no page.
        if (!canvasPool) {
            throw Engine::InvalidOperationException("page pool \"" + this->gameObject().Path() +
                                                    "\" has no canvas pool (field canvasPool)");
        }
        T* page = nullptr;
        auto place = _freePages.end();  // where a taken free page goes back on failure
        for (auto it = _freePages.begin(); it != _freePages.end();) {
            T* candidate = it->Get();
            if (!candidate) {
                it = _freePages.erase(it);  // destroyed while free
                continue;
            }
            if (candidate->CanPlayAnimation()) {
                page = candidate;
                place = _freePages.erase(it);
                break;
            }
            ++it;  // still animating: skipped, stays in the list
        }
        if (!page) {
            ICreation<T>* creator = GetCreator();
            if (!creator) {
                throw Engine::InvalidOperationException("page pool \"" + this->gameObject().Path() +
                                                        "\" has no creator on its object");
            }
            page = &creator->Create();
        }
        try {
            page->SetCanvas(&canvasPool->GetFree());
        } catch (...) {
            // The canvas pool cannot make a canvas: the page stays free (a new one,
            // inactive since its Initialize, joins the list) and the error goes on.
            _freePages.emplace(place, page);
            throw;
        }
        page->gameObject().SetActive(true);
        return *page;
    }

    void SetFree(T& toSetFree) override {
        toSetFree.gameObject().SetActive(false);
        _freePages.emplace_back(&toSetFree);
    }

    // Takes a page and pushes it; for configured event lists.
    void ShowFree() { this->GetFree().ShowWithPagesController(); }

    std::size_t FreeCount() const { return _freePages.size(); }

    template <class D>
    static void DescribePool(Engine::TypeBuilder<D>& type) {
        type.Field("canvasPool", &BasePool::canvasPool);
        type.Method("ShowFree", &BasePool::ShowFree);
    }

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    std::list<Engine::Ref<T>>& freePages() { return _freePages; }

private:
    std::list<Engine::Ref<T>> _freePages;
    InterfaceRef<ICreation<T>> _creator;
};

}  // namespace UI
