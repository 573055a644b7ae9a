#pragma once
// A stand-in's own way onto the main loop. Any thread may post; a task of the
// host that made the inbox runs what was posted once a frame. The inbox belongs
// to its stand-in, not to the host, so a report thread that posts while the host
// is going away writes into memory that is still there: what is posted after the
// host has gone is simply never run.
//
//   auto inbox = StandIns::MainLoopInbox::Create(Engine::Host::Current());   // main thread
//   inbox->Post([] { ... });                  // any thread; runs on the main loop
//   inbox->RunPosted();                       // runs what is waiting now (main thread)

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {
class Host;
}

namespace StandIns {

class MainLoopInbox : public std::enable_shared_from_this<MainLoopInbox> {
public:
    // Starts the host's task that empties the inbox every frame.
    static std::shared_ptr<MainLoopInbox> Create(Engine::Host& host);

    void Post(std::function<void()> action);
    // Runs what was posted before the call; returns how many ran.
    std::size_t RunPosted();
    std::size_t PendingCount() const;

private:
    MainLoopInbox() = default;

    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
    std::vector<std::function<void()>> _running;
};

}  // namespace StandIns
