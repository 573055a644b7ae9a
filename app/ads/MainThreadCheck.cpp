/*
 * Recognises the main thread by comparing a hash of the calling thread's id with the one
 * MarkMainThread stored. Until that has been called, every thread passes the check.
 */
#include "app/ads/MainThreadCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace Ads {
namespace {

std::atomic<std::size_t>& MainThreadHash() {
    static std::atomic<std::size_t> hash{0};
    return hash;
}

// Setting the lowest bit keeps the result from being 0, the value that means no thread has been
// marked.
std::size_t ThisThreadHash() { return std::hash<std::thread::id>{}(std::this_thread::get_id()) | 1u; }

}  // namespace

// Relaxed order is enough, as no other data is published through this number.
void MainThreadCheck::MarkMainThread() { MainThreadHash().store(ThisThreadHash(), std::memory_order_relaxed); }

bool MainThreadCheck::IsMainThread() {
    const std::size_t main = MainThreadHash().load(std::memory_order_relaxed);
    return main == 0 || main == ThisThreadHash();
}

void MainThreadCheck::Assert([[maybe_unused]] const char* entryPoint) {
#ifndef NDEBUG
    if (!IsMainThread()) {
        std::fprintf(stderr,
                     "%s was called on a thread other than the main thread; SDK reports must reach the ads "
                     "code through the main loop\n",
                     entryPoint);
        std::abort();
    }
#endif
}

}  // namespace Ads
