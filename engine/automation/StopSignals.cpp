#include "engine/automation/StopSignals.h"

#include <signal.h>

#include <atomic>

namespace Engine {

namespace {

// Lock-free, so the handler may store to it.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteSignal(int signal) { received.store(signal, std::memory_order_relaxed); }

}  // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = &NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignals::Received() { return received.load(std::memory_order_relaxed); }

void StopSignals::Reset() { received.store(0, std::memory_order_relaxed); }

}  // namespace Engine
