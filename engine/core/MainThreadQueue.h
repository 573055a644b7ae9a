#pragma once
// Actions that other threads hand to the main thread. Post is thread-safe; the
// main loop runs everything posted at the start of the next frame, in order.
//
//   queue.Post([weak = Ref<AdUnit>(this)] { if (weak) weak->OnLoaded(); });

#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    void Post(Action action);
    // Runs what was posted before the call; actions posted meanwhile wait for the
    // next drain. Returns how many ran. Main thread only.
    std::size_t Drain();
    std::size_t PendingCount() const;

private:
    mutable std::mutex _mutex;
    std::vector<Action> _pending;
    std::vector<Action> _running;
};

}  // namespace Engine
