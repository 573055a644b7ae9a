#pragma once
// The thread of its own on which a stand-in reports, as the real SDKs may. Reports
// run in the order they were handed over; a report that throws is logged and the
// thread goes on.
//
//   StandIns::ReportThread thread;
//   thread.Post([handler] { handler(); });   // runs on the report thread
//   thread.Flush();                          // tests: wait until everything handed over has run
//   StandIns::ReportThread::FlushAll();      // the same for every report thread of the process
//
// The headless program runs its frames on a manual clock, far faster than real
// time; it calls FlushAll after each frame, so that what a stand-in reports in one
// frame is in by the next, as it would be on a device, where frames take real time.
//
// The destructor stops the thread; reports not yet run are dropped.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace StandIns {

class ReportThread {
public:
    ReportThread();
    ~ReportThread();
    ReportThread(const ReportThread&) = delete;
    ReportThread& operator=(const ReportThread&) = delete;

    void Post(std::function<void()> report);
    // Blocks until every report handed over before the call has run (not from the
    // report thread itself).
    void Flush();
    // Stops the thread and drops what has not run; later posts are dropped.
    void Stop();

    // Flush on every report thread that exists; from a report thread, its own is skipped.
    static void FlushAll();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> reports;
        bool running = false;
        bool stopping = false;
        std::thread::id threadId;
        void Flush();
    };

    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> _state = std::make_shared<State>();
    std::thread _thread;
};

}  // namespace StandIns
