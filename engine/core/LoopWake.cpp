/*
 * Collapses a burst of wake requests into one handler call: the first Request() sets an atomic
 * flag and runs the handler under the mutex, and later ones return at once until Arm() clears the
 * flag.
 */
#include "engine/core/LoopWake.h"

#include <atomic>
#include <mutex>

namespace Engine::LoopWake {
namespace {

struct State {
    std::mutex mutex;  // held while the handler runs and while it is replaced
    void (*handler)() = nullptr;
    std::atomic<bool> requested{false};
    std::atomic<long> polling{0};
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

void Request() {
    State& state = TheState();
    if (state.requested.exchange(true, std::memory_order_acq_rel)) return;
    std::lock_guard lock(state.mutex);
    // The mutex is not recursive, so a handler must not call SetHandler.
    if (state.handler) state.handler();
}

void SetHandler(void (*handler)()) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.handler = handler;
}

void Arm() { TheState().requested.store(false, std::memory_order_release); }

bool IsPolling() { return TheState().polling.load(std::memory_order_acquire) > 0; }

Polling::Polling() { TheState().polling.fetch_add(1, std::memory_order_acq_rel); }

Polling::Polling(const Polling&) : Polling() {}

Polling::~Polling() {
    // Counted down before the request, so the loop it wakes no longer sees this token.
    TheState().polling.fetch_sub(1, std::memory_order_acq_rel);
    Request();
}

}  // namespace Engine::LoopWake
