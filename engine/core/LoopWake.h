#pragma once
// Wakes a main loop that sleeps while nothing happens. A window's loop sleeps until
// input, the next due timer or animation, or a wake-up from here: whatever changes
// state that the main thread reads (a posted action, a finished transfer, an SDK's
// callback) requests one, from any thread. Work that the main thread follows by
// polling while it runs on another thread (a download's progress) holds a Polling
// token: while one exists, the sleeping loop still wakes at its polling pace.
//
//   std::thread([polling = LoopWake::Polling()] { Fetch(); });  // woken at the end too
//   flag.store(true); LoopWake::Request();
//
// Without a handler (headless, tests) a request does nothing: such loops never sleep.

namespace Engine::LoopWake {

// Ends the loop's current or next sleep. Thread-safe and cheap: only the first
// request after the loop armed itself reaches the handler.
void Request();

// The program's way to end its sleep (an event pushed to the window's queue), or
// nullptr. Once SetHandler returns, the previous handler runs no more, so the
// program may stop what it calls after removing it.
void SetHandler(void (*handler)());

// Main thread, right before the loop checks for due work and sleeps: the next
// request reaches the handler again. A request made after Arm() and before the
// sleep ends that sleep at once, as the handler's event waits in the queue.
void Arm();

// True while a Polling token exists.
bool IsPolling();

// Counts as polled work while it exists; its end (the last copy's) requests a wake,
// so the main thread sees the work's final state at once.
class Polling {
public:
    Polling();
    Polling(const Polling&);
    Polling& operator=(const Polling&) = default;
    ~Polling();
};

}  // namespace Engine::LoopWake
