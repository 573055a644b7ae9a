#pragma once
// Actions that other threads hand to the main thread. Post is thread-safe and
// wakes a sleeping loop (LoopWake); the main loop runs everything posted before the
// drain at the start of the next frame. Actions run in one order of arrival across all threads: an action
// posted after another one was posted (by whichever thread) runs after it.
//
//   queue.Post([weak = Ref<AdUnit>(this)] { if (weak) weak->OnLoaded(); });
//
// A thread that may outlive the queue posts through its Link instead: once the queue
// is gone, what is posted through the link is dropped. The queue of the running main
// loop is MainThreadQueue::Current() (WorkerTask posts its ends there).
//
//   std::shared_ptr<MainThreadQueue::Link> link = queue.link();
//   link->Post([state] { state->delivered = true; });   // from any thread, at any time

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    // Posting that cannot outlive the queue.
    class Link {
    public:
        // Posts to the queue while it exists; false (the action dropped) once it is gone.
        bool Post(Action action);

    private:
        friend class MainThreadQueue;
        std::mutex _mutex;
        MainThreadQueue* _queue = nullptr;
    };

    MainThreadQueue();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    const std::shared_ptr<Link>& link() const { return _link; }
    // The link of the queue of the main loop that runs on this process's main thread
    // (the latest made that still exists); nullptr when there is none. Main thread only.
    static std::shared_ptr<Link> Current();
    // Makes `queue` the one Current() names and returns the one it named before;
    // MainLoop does this for its queue as it is made and undoes it as it goes.
    static std::shared_ptr<Link> MakeCurrent(std::shared_ptr<Link> link);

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
    std::shared_ptr<Link> _link;
};

}  // namespace Engine
