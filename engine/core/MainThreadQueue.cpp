#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"

namespace Engine {

void MainThreadQueue::Post(Action action) {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(action));
}

std::size_t MainThreadQueue::Drain() {
    {
        std::lock_guard lock(_mutex);
        _running.swap(_pending);
    }
    const std::size_t count = _running.size();
    for (auto& action : _running) {
        try {
            action();
        } catch (...) {
            Log::CurrentException("main-thread action");
        }
    }
    _running.clear();
    return count;
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

}  // namespace Engine
