#include "engine/core/MainThreadQueue.h"

#include <utility>

#include "engine/core/Guarded.h"
#include "engine/core/LoopWake.h"
#include "engine/core/MainThread.h"

namespace Engine {

namespace {

std::shared_ptr<MainThreadQueue::Link>& CurrentLink() {
    static std::shared_ptr<MainThreadQueue::Link> link;
    return link;
}

}  // namespace

MainThreadQueue::MainThreadQueue() : _link(std::make_shared<Link>()) { _link->_queue = this; }

MainThreadQueue::~MainThreadQueue() {
    const std::lock_guard lock(_link->_mutex);
    _link->_queue = nullptr;
}

bool MainThreadQueue::Link::Post(Action action) {
    const std::lock_guard lock(_mutex);
    if (!_queue) return false;
    _queue->Post(std::move(action));
    return true;
}

std::shared_ptr<MainThreadQueue::Link> MainThreadQueue::Current() {
    ENGINE_ASSERT_MAIN_THREAD("MainThreadQueue::Current");
    return CurrentLink();
}

std::shared_ptr<MainThreadQueue::Link> MainThreadQueue::MakeCurrent(std::shared_ptr<Link> link) {
    ENGINE_ASSERT_MAIN_THREAD("MainThreadQueue::MakeCurrent");
    return std::exchange(CurrentLink(), std::move(link));
}

std::size_t MainThreadQueue::ShardOfThisThread() {
    static std::atomic<std::size_t> nextShard{0};
    // Threads are numbered on their first post and wrap round: the first gets shard 0, the eighth
    // shard 7 and the ninth shard 0 again.
    thread_local const std::size_t shard = nextShard++ % kShards;
    return shard;
}

void MainThreadQueue::Post(Action action) {
    Shard& shard = _shards[ShardOfThisThread()];
    {
        std::lock_guard lock(shard.mutex);
        // Numbered under the lock: within a shard, numbers rise in list order.
        const std::uint64_t sequence = _nextSequence.fetch_add(1, std::memory_order_relaxed);
        shard.pending.push_back(Item{sequence, std::move(action)});
    }
    // A loop asleep for want of work runs the action now, not at its next due time.
    LoopWake::Request();
}

std::size_t MainThreadQueue::Drain() {
    ENGINE_ASSERT_MAIN_THREAD("MainThreadQueue::Drain");
    if (PendingCount() == 0) return 0;
    // Everything numbered below the limit is already in its shard once we hold that
    // shard's lock (the number is taken under it); later numbers wait for the next
    // drain, whichever shard they are in, so that no later action runs first.
    const std::uint64_t limit = _nextSequence.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < kShards; ++i) {
        std::lock_guard lock(_shards[i].mutex);
        std::vector<Item>& pending = _shards[i].pending;
        if (pending.empty()) continue;
        if (_taken[i].empty()) {
            _taken[i].swap(pending);
        } else {
            for (Item& item : pending) _taken[i].push_back(std::move(item));
            pending.clear();
        }
    }
    std::size_t count = 0;
    for (;;) {
        // The shard whose next action came first.
        std::size_t next = kShards;
        std::uint64_t lowest = limit;
        for (std::size_t i = 0; i < kShards; ++i) {
            if (_ran[i] < _taken[i].size() && _taken[i][_ran[i]].sequence < lowest) {
                lowest = _taken[i][_ran[i]].sequence;
                next = i;
            }
        }
        if (next == kShards) break;
        // Run from that shard as long as it stays first.
        std::uint64_t bound = limit;
        for (std::size_t i = 0; i < kShards; ++i) {
            if (i != next && _ran[i] < _taken[i].size() && _taken[i][_ran[i]].sequence < bound)
                bound = _taken[i][_ran[i]].sequence;
        }
        std::vector<Item>& batch = _taken[next];
        while (_ran[next] < batch.size() && batch[_ran[next]].sequence < bound) {
            Action action = std::move(batch[_ran[next]].action);
            ++_ran[next];
            ++count;
            Guarded("main-thread action", action);
        }
    }
    _ranCount.store(_ranCount.load(std::memory_order_relaxed) + count, std::memory_order_release);
    for (std::size_t i = 0; i < kShards; ++i) {
        if (_ran[i] == 0) continue;
        if (_ran[i] == _taken[i].size()) {
            _taken[i].clear();
        } else {
            _taken[i].erase(_taken[i].begin(), _taken[i].begin() + static_cast<std::ptrdiff_t>(_ran[i]));
        }
        _ran[i] = 0;
    }
    return count;
}

std::size_t MainThreadQueue::PendingCount() const {
    // Read in this order, the difference never goes below zero.
    const std::uint64_t ran = _ranCount.load(std::memory_order_acquire);
    return static_cast<std::size_t>(_nextSequence.load(std::memory_order_acquire) - ran);
}

}  // namespace Engine
