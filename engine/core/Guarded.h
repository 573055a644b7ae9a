#pragma once
// Guarded runs code whose failure must not end its caller: a component's hook, a
// listener, a queued action, a handler called from a worker. An exception that
// escapes `fn` is written to the log as an exception entry with the context, goes
// no further, and Guarded returns false; it returns true when `fn` ran through.
//
//   Engine::Guarded("main-thread action", action);
//   Engine::Guarded([&] { return Describe(hook); }, [&] { hook(); });
//
// The context is a text, or a callable that returns one: a callable runs only on
// failure, so a context that takes building costs nothing while `fn` succeeds.
// This is the one place where an exception is logged and dropped; code that must
// undo something and let the error go on uses its own catch and rethrows.

#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace Engine {

template <class Context, class F>
bool Guarded(Context&& context, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        if constexpr (std::is_invocable_v<Context&>) {
            Log::CurrentException(context());
        } else {
            Log::CurrentException(std::string_view(context));
        }
    }
    return false;
}

}  // namespace Engine
