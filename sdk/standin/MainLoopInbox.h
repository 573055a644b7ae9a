#pragma once
// A stand-in's own way onto the main loop. Any thread may post; the first post
// into an empty inbox hands one drain to the host's MainThreadQueue, which runs
// everything waiting at the start of the next frame. The inbox belongs to its
// stand-in, not to the host: when the host's scene goes, the inbox lets go of the
// host's queue and of everything waiting in it, and a report thread that posts
// later finds memory that is still there and its action dropped, never run.
//
//   auto inbox = StandIns::MainLoopInbox::Create(Engine::Host::Current());   // main thread
//   inbox->Post([] { ... });                  // any thread; runs on the main loop
//
// Nothing waits on the main loop while the inbox is empty, so an idle inbox costs
// a frame nothing.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {
class Host;
class MainThreadQueue;
}  // namespace Engine

namespace StandIns {

class MainLoopInbox : public std::enable_shared_from_this<MainLoopInbox> {
public:
    static std::shared_ptr<MainLoopInbox> Create(Engine::Host& host);

    void Post(std::function<void()> action);
    // Runs what was posted before the call; returns how many ran. Main thread.
    std::size_t RunPosted();
    std::size_t PendingCount() const;
    // The host's scene is going: nothing more is handed to its queue, and what
    // waits or is posted later is dropped without running.
    void Detach();

private:
    MainLoopInbox() = default;

    mutable std::mutex _mutex;
    Engine::MainThreadQueue* _queue = nullptr;
    bool _drainPosted = false;
    bool _detached = false;
    std::vector<std::function<void()>> _pending;
    std::vector<std::function<void()>> _running;
};

}  // namespace StandIns
