#pragma once
// The thread of its own on which a stand-in reports, as the real SDKs may. Reports
// run in the order they were handed over; a report that throws is logged and the
// thread goes on.
//
//   StandIns::ReportThread thread;
//   thread.Post([handler] { handler(); });   // runs on the report thread
//   thread.Flush();                          // tests: wait until everything handed over has run
//
// The destructor stops the thread; reports not yet run are dropped.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace StandIns {

class ReportThread {
public:
    ReportThread() = default;
    ~ReportThread();
    ReportThread(const ReportThread&) = delete;
    ReportThread& operator=(const ReportThread&) = delete;

    void Post(std::function<void()> report);
    // Blocks until every report handed over before the call has run (not from the
    // report thread itself).
    void Flush();
    // Stops the thread and drops what has not run; later posts are dropped.
    void Stop();

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::function<void()>> _reports;
    bool _running = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace StandIns
