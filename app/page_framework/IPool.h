#pragma once
// The two interfaces that every pool and creator implements, for pages and for
// the canvases pages are drawn on.
//
//   IPool<MainMenuPage>& pool = *BasePool<MainMenuPage>::Instance;
//   MainMenuPage& page = pool.GetFree();     // active, with a canvas, not yet pushed
//   ...
//   pool.SetFree(page);                      // only the page itself calls this

namespace UI {

template <class T>
class ICreation;

template <class T>
class IPool {
public:
    virtual ~IPool() = default;
    virtual ICreation<T>* GetCreator() = 0;
    virtual void SetCreator(ICreation<T>* creator) = 0;
    virtual T& GetFree() = 0;
    virtual void SetFree(T& toSetFree) = 0;
};

template <class T>
class ICreation {
public:
    virtual ~ICreation() = default;
    virtual IPool<T>* GetPool() = 0;
    virtual void SetPool(IPool<T>* pool) = 0;
    virtual T& Create() = 0;
};

}  // namespace UI
