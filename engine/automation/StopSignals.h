#pragma once
// SIGTERM and SIGINT for the desktop program: the handler only notes the signal, and
// the program checks the note before every frame, so it ends within a frame however it
// waits (a script's wait, a download, an idle window) and ends through its ordinary
// teardown: transfers aborted with their ".part" files kept, settings already on disk.
// The exit status is 128 + the signal (143 for SIGTERM, 130 for SIGINT).
//
//   StopSignals::Install();
//   if (const int signal = StopSignals::Received()) return 128 + signal;

namespace Engine {

class StopSignals {
public:
    // Installs the handlers (SDL must be told not to install its own).
    static void Install();
    // The signal received, or 0.
    static int Received();
    // Forgets a received signal (tests run several programs in one process).
    static void Reset();
    // From now on a signal also wakes a main loop asleep in a still window
    // (LoopWake), through a thread that waits for the handler's note; false when
    // that thread cannot start (the loop must then not sleep for long).
    static bool WakeLoopOnSignal();
};

// Thrown out of a frame once a stop signal has arrived; not a std::exception, so the
// script driver's command errors do not catch it.
struct StopRequested {
    int signal;
};

}  // namespace Engine
