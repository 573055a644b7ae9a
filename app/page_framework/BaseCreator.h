#pragma once
// Makes a page of type T from the page template: a copy with no parent, given the
// controller and the pool, then initialized (which makes it inactive).
//
//   class MainMenuCreator : public BaseCreator<MainMenuPage> { ENGINE_COMPONENT(MainMenuCreator) ... };

#include "app/page_framework/IPool.h"
#include "app/page_framework/InterfaceRef.h"
#include "app/page_framework/UIPagesController.h"
#include "engine/core/Component.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace UI {

template <class T>
class BaseCreator : public Engine::Component, public ICreation<T> {
public:
    Engine::Ref<UIPagesController> controller;
    Engine::Ref<T> pageTemplate;

    IPool<T>* GetPool() override { return _pool.GetOrFind(this->gameObject()); }
    void SetPool(IPool<T>* pool) override { _pool.Set(pool); }

    T& Create() override {
        if (!pageTemplate) {
            throw Engine::InvalidOperationException("page creator \"" + this->gameObject().Path() +
                                                    "\" has no page template (field pageTemplate)");
        }
        T& page = Engine::Host::Current().scene().Instantiate(pageTemplate);
        page.SetUIPagesController(controller.Get());
        page.Pool = GetPool();
        SetExtraReferences(page);
        page.Initialize();
        return page;
    }

    template <class D>
    static void DescribeCreator(Engine::TypeBuilder<D>& type) {
        type.Field("controller", &BaseCreator::controller);
        type.Field("pageTemplate", &BaseCreator::pageTemplate);
    }

protected:
    // Creators that give their pages more references (the add-on loader) add them here.
    virtual void SetExtraReferences(T&) {}

private:
    InterfaceRef<IPool<T>> _pool;
};

}  // namespace UI
