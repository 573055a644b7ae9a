#pragma once
// A reference to a component through one of its interfaces (IPool<T>,
// ICreation<T>) that reads as empty once the component is gone.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace UI {

template <class I>
class InterfaceRef {
public:
    I* Get() const { return dynamic_cast<I*>(_component.Get()); }
    void Set(I* value) { _component = dynamic_cast<Engine::Component*>(value); }
    bool IsSet() const { return Get() != nullptr; }

    // The value, or the first component of `object` that implements I, stored.
    I* GetOrFind(const Engine::GameObject& object) {
        if (I* value = Get()) return value;
        I* found = object.GetComponent<I>();
        Set(found);
        return found;
    }

private:
    Engine::Ref<Engine::Component> _component;
};

}  // namespace UI
