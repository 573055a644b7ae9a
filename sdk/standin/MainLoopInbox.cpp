#include "sdk/standin/MainLoopInbox.h"

#include "engine/core/Host.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"

namespace StandIns {
namespace {

Engine::Task<> EmptyEveryFrame(std::weak_ptr<MainLoopInbox> weak) {
    for (;;) {
        co_await Engine::NextFrame();
        auto inbox = weak.lock();
        if (!inbox) co_return;
        inbox->RunPosted();
    }
}

}  // namespace

std::shared_ptr<MainLoopInbox> MainLoopInbox::Create(Engine::Host& host) {
    std::shared_ptr<MainLoopInbox> inbox(new MainLoopInbox());
    host.tasks().Start(EmptyEveryFrame(inbox));
    return inbox;
}

void MainLoopInbox::Post(std::function<void()> action) {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(action));
}

std::size_t MainLoopInbox::RunPosted() {
    {
        std::lock_guard lock(_mutex);
        _running.swap(_pending);
    }
    // Keeps the inbox alive while its actions run, even if one drops the last owner.
    auto self = shared_from_this();
    std::size_t count = 0;
    for (auto& action : _running) {
        try {
            action();
        } catch (...) {
            Engine::Log::CurrentException("stand-in main-loop action");
        }
        ++count;
    }
    _running.clear();
    return count;
}

std::size_t MainLoopInbox::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

}  // namespace StandIns
