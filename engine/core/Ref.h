#pragma once
// A non-owning reference to an Object (a GameObject or a Component) that reads as
// gone once its target has been destroyed:
//
//   Ref<Button> button = &someButton;
//   ...
//   if (button) button->SetInteractable(false);   // safe even after Destroy
//
// Use a Ref wherever the target may be destroyed before the holder. A Ref is read on
// the main thread only, as its target lives there: builds with assertions stop a read
// from another thread (ENGINE_ASSERT_MAIN_THREAD); release builds pay nothing.

#include <memory>
#include <type_traits>

#include "engine/core/MainThread.h"
#include "engine/core/Object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}             // NOLINT: nullptr reads as an empty reference
    Ref(T* target) { Reset(target); }  // NOLINT: implicit from a raw pointer, as in the engine's API

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {  // NOLINT: upcast
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        _target = target;
        if (target) {
            _life = static_cast<const Object*>(target)->life();
        } else {
            _life.reset();
        }
    }

    // The target, or nullptr once it is gone.
    T* Get() const noexcept {
        ENGINE_ASSERT_MAIN_THREAD("Ref::Get");
        return (_life && _life->alive) ? _target : nullptr;
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    T* operator->() const noexcept { return Get(); }
    T& operator*() const noexcept { return *Get(); }

    // The pointer as it was set, even if the target is gone. Only for identity
    // (remapping references while copying a tree); never dereference it.
    T* rawTarget() const noexcept { return _target; }
    bool IsSet() const noexcept { return _target != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* _target = nullptr;
    std::shared_ptr<LifeState> _life;
};

}  // namespace Engine
