#include "sdk/standin/MainLoopInbox.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace StandIns {
namespace {

// Lives in the host's scene and detaches the inbox when the scene goes, which is
// before the host's queue goes.
class InboxLink final : public Engine::Component {
    ENGINE_COMPONENT(InboxLink)
public:
    std::weak_ptr<MainLoopInbox> inbox;
    ~InboxLink() override {
        if (auto alive = inbox.lock()) alive->Detach();
    }
    static void Describe(Engine::TypeBuilder<InboxLink>&) {}
};

ENGINE_DEFINE_COMPONENT(InboxLink)

}  // namespace

std::shared_ptr<MainLoopInbox> MainLoopInbox::Create(Engine::Host& host) {
    std::shared_ptr<MainLoopInbox> inbox(new MainLoopInbox());
    inbox->_queue = &host.queue();
    host.scene().CreateObject("StandInInbox").AddComponent<InboxLink>().inbox = inbox;
    return inbox;
}

void MainLoopInbox::Post(std::function<void()> action) {
    // An action that can never run is let go of at once, outside the lock: what it
    // holds (a completion that owns the stand-in, say) may own this inbox in turn.
    auto self = shared_from_this();
    std::unique_lock lock(_mutex);
    if (_detached) {
        lock.unlock();
        action = nullptr;
        return;
    }
    _pending.push_back(std::move(action));
    if (_drainPosted) return;
    _drainPosted = true;
    _queue->Post([weak = weak_from_this()] {
        if (auto inbox = weak.lock()) inbox->RunPosted();
    });
}

void MainLoopInbox::Detach() {
    // What waits here would never run. Dropping it breaks the cycles that a waiting
    // completion makes with its stand-in (stand-in -> inbox -> action -> owner ->
    // stand-in), which would otherwise outlive the host.
    auto self = shared_from_this();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        _queue = nullptr;
        _detached = true;
        dropped.swap(_pending);
    }
    dropped.clear();
}

std::size_t MainLoopInbox::RunPosted() {
    {
        std::lock_guard lock(_mutex);
        _running.swap(_pending);
        _drainPosted = false;
    }
    // Keeps the inbox alive while its actions run, even if one drops the last owner.
    auto self = shared_from_this();
    std::size_t count = 0;
    for (auto& action : _running) {
        Engine::Guarded("stand-in main-loop action", action);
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
