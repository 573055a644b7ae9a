#include "engine/automation/StopSignals.h"

#include <semaphore.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/LoopWake.h"

namespace Engine {

namespace {

// Lock-free, so the handler may store to it.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Posted by the handler (sem_post is async-signal-safe) once the waker runs.
sem_t wakeNote;
std::atomic<bool> wakerRuns{false};

extern "C" void NoteSignal(int signal) {
    received.store(signal, std::memory_order_relaxed);
    if (wakerRuns.load(std::memory_order_acquire)) sem_post(&wakeNote);
}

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

bool StopSignals::WakeLoopOnSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sem_init(&wakeNote, 0, 0) != 0) return;
        try {
            // It waits for the rest of the process's life, so it is not joined.
            std::thread([] {
                for (;;) {
                    if (sem_wait(&wakeNote) != 0) {
                        if (errno == EINTR) continue;
                        return;
                    }
                    LoopWake::Request();
                }
            }).detach();
        } catch (const std::system_error&) {
            return;
        }
        wakerRuns.store(true, std::memory_order_release);
    });
    return wakerRuns.load(std::memory_order_acquire);
}

}  // namespace Engine
