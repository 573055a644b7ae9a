#include "sdk/network_a/AppStateEventNotifier.h"

#include <algorithm>

#include "engine/core/Guarded.h"

namespace NetworkA {

AppStateEventNotifier::~AppStateEventNotifier() { _thread.Stop(); }

Engine::SubscriptionId AppStateEventNotifier::SubscribeAppStateChanged(Handler handler) {
    std::lock_guard lock(_handlersMutex);
    const Engine::SubscriptionId id = _nextId++;
    _handlers.emplace_back(id, std::move(handler));
    return id;
}

void AppStateEventNotifier::UnsubscribeAppStateChanged(Engine::SubscriptionId id) {
    std::lock_guard lock(_handlersMutex);
    std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
}

void AppStateEventNotifier::NotifyApplicationState(bool foreground) {
    const AppState state = foreground ? AppState::Foreground : AppState::Background;
    {
        std::lock_guard lock(_stateMutex);
        if (state == _lastState) return;
        _lastState = state;
    }
    // The report thread is stopped before this notifier's other members go.
    _thread.Post([this, state] { Deliver(state); });
}

void AppStateEventNotifier::Flush() { _thread.Flush(); }

void AppStateEventNotifier::Deliver(AppState state) {
    std::lock_guard lock(_handlersMutex);
    // A handler may unsubscribe itself or another one: walk a copy, and skip the
    // entries that are no longer subscribed when their turn comes.
    const auto snapshot = _handlers;
    for (const auto& [id, handler] : snapshot) {
        const bool subscribed =
            std::any_of(_handlers.begin(), _handlers.end(), [id = id](const auto& entry) { return entry.first == id; });
        if (!subscribed) continue;
        // The worker must outlive a faulty handler; the log is thread-safe.
        Engine::Guarded("application-state handler", [&call = handler, &state] { call(state); });
    }
}

}  // namespace NetworkA
