#include "engine/core/MainThread.h"

#include <cstdio>
#include <cstdlib>

namespace Engine::MainThread {
namespace {
// Written by the main thread while no other thread of the engine runs yet; read by any.
std::atomic<std::thread::id> mainThread{};
}  // namespace

void Set() { mainThread.store(std::this_thread::get_id(), std::memory_order_release); }

void Clear() { mainThread.store(std::thread::id{}, std::memory_order_release); }

bool IsCurrent() noexcept {
    const std::thread::id main = mainThread.load(std::memory_order_acquire);
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

void Check(const char* entryPoint) noexcept {
    if (IsCurrent()) return;
    std::fprintf(stderr,
                 "Engine: %s must run on the main thread but was called from another thread; "
                 "post it through the MainThreadQueue\n",
                 entryPoint);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Engine::MainThread
