#pragma once
// Actions that other threads hand to the main thread. Post is thread-safe and
// wakes a sleeping loop (LoopWake); the main loop runs everything posted before the
// drain at the start of the next frame. Actions run in one order of arrival across all threads: an action
// posted after another one was posted (by whichever thread) runs after it.
//
//   queue.Post([weak = Ref<AdUnit>(this)] { if (weak) weak->OnLoaded(); });

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    void Post(Action action);
    // Runs what was posted before the call, in order of arrival; actions posted
    // meanwhile wait for the next drain. Returns how many ran. Main thread only.
    std::size_t Drain();
    std::size_t PendingCount() const;

private:
    // Posting threads spread over several locks, so that four busy posters do not
    // queue up behind one mutex. Each post takes a number from one counter while
    // it holds its shard's lock, so every shard is in arrival order and a drain
    // merges the shards by that number.
    static constexpr std::size_t kShards = 8;
    struct Item {
        std::uint64_t sequence;
        Action action;
    };
    struct alignas(64) Shard {
        mutable std::mutex mutex;
        std::vector<Item> pending;
    };
    static std::size_t ShardOfThisThread();

    std::array<Shard, kShards> _shards;
    // Posted minus ran is what is pending, so a post touches one shared counter only.
    alignas(64) std::atomic<std::uint64_t> _nextSequence{0};
    alignas(64) std::atomic<std::uint64_t> _ranCount{0};  // written by the main thread only
    // Main thread only: what the drain took from each shard, and how far it ran.
    // A drain may leave the later part of a shard for the next one.
    std::array<std::vector<Item>, kShards> _taken;
    std::array<std::size_t, kShards> _ran{};
};

}  // namespace Engine
