#pragma once
// Actions that other threads hand to the main thread. Post is thread-safe; the
// main loop runs everything posted before the drain at the start of the next
// frame. Actions from one thread run in the order that thread posted them.
//
//   queue.Post([weak = Ref<AdUnit>(this)] { if (weak) weak->OnLoaded(); });

#include <array>
#include <atomic>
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
    // Posting threads spread over several locks, so that four busy posters do not
    // queue up behind one mutex; each thread always uses the same shard, which
    // keeps its own actions in order.
    static constexpr std::size_t kShards = 8;
    struct alignas(64) Shard {
        mutable std::mutex mutex;
        std::vector<Action> pending;
    };
    static std::size_t ShardOfThisThread();

    std::array<Shard, kShards> _shards;
    std::atomic<std::size_t> _pendingCount{0};
    std::array<std::vector<Action>, kShards> _running;
};

}  // namespace Engine
