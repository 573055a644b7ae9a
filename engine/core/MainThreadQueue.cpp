#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace Engine {

std::size_t MainThreadQueue::ShardOfThisThread() {
    static std::atomic<std::size_t> nextShard{0};
    thread_local const std::size_t shard = nextShard++ % kShards;
    return shard;
}

void MainThreadQueue::Post(Action action) {
    Shard& shard = _shards[ShardOfThisThread()];
    {
        std::lock_guard lock(shard.mutex);
        shard.pending.push_back(std::move(action));
    }
    _pendingCount.fetch_add(1, std::memory_order_release);
}

std::size_t MainThreadQueue::Drain() {
    ENGINE_ASSERT_MAIN_THREAD("MainThreadQueue::Drain");
    if (_pendingCount.load(std::memory_order_acquire) == 0) return 0;
    // Take every shard first, then run: what the actions post waits for the next drain.
    for (std::size_t i = 0; i < kShards; ++i) {
        std::lock_guard lock(_shards[i].mutex);
        _running[i].swap(_shards[i].pending);
    }
    std::size_t count = 0;
    for (auto& batch : _running) {
        if (batch.empty()) continue;
        _pendingCount.fetch_sub(batch.size(), std::memory_order_acq_rel);
        for (auto& action : batch) {
            try {
                action();
            } catch (...) {
                Log::CurrentException("main-thread action");
            }
        }
        count += batch.size();
        batch.clear();
    }
    return count;
}

std::size_t MainThreadQueue::PendingCount() const { return _pendingCount.load(std::memory_order_acquire); }

}  // namespace Engine
