/*
 * Queues application-state changes from the caller and delivers them in order on one worker
 * thread. _reportsMutex guards the queue and flags, _handlersMutex the subscriptions. One
 * condition variable wakes both the worker and Flush, hence notify_all.
 */
#include "sdk/network_a/AppStateEventNotifier.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace NetworkA {

AppStateEventNotifier::~AppStateEventNotifier() {
    {
        std::lock_guard lock(_reportsMutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        _stopping = true;
    }
    _reportsChanged.notify_all();
    if (_worker.joinable()) _worker.join();
}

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
        std::lock_guard lock(_reportsMutex);
        // Compares with the last queued state, not the last delivered one: false, false, true
        // queues Background, then Foreground.
        if (_stopping || state == _lastState) return;
        _lastState = state;
        _reports.push_back(state);
        // The thread starts with the first real change, so a notifier that hears of none never has
        // one.
        if (!_worker.joinable()) _worker = std::thread([this] { Run(); });
    }
    _reportsChanged.notify_all();
}

void AppStateEventNotifier::Flush() {
    std::unique_lock lock(_reportsMutex);
    // An empty queue is not enough, as the last report may still be with the handlers. For that
    // reason a handler must not call Flush: it would wait for itself.
    _reportsChanged.wait(lock, [this] { return _stopping || (_reports.empty() && !_delivering); });
}

void AppStateEventNotifier::Run() {
    std::unique_lock lock(_reportsMutex);
    for (;;) {
        _reportsChanged.wait(lock, [this] { return _stopping || !_reports.empty(); });
        if (_stopping) break;
        const AppState state = _reports.front();
        _reports.pop_front();
        _delivering = true;
        // Released during delivery so that new reports can be queued while handlers run.
        lock.unlock();
        Deliver(state);
        lock.lock();
        _delivering = false;
        _reportsChanged.notify_all();
    }
    _delivering = false;
    _reportsChanged.notify_all();
}

void AppStateEventNotifier::Deliver(AppState state) {
    std::lock_guard lock(_handlersMutex);
    // A handler may unsubscribe itself or another one: walk a copy, and skip the
    // entries that are no longer subscribed when their turn comes.
    const auto snapshot = _handlers;
    for (const auto& [id, handler] : snapshot) {
        // Checks the live list because an earlier handler in this round may have removed this
        // entry.
        const bool subscribed =
            std::any_of(_handlers.begin(), _handlers.end(), [id = id](const auto& entry) { return entry.first == id; });
        if (!subscribed) continue;
        try {
            handler(state);
        } catch (...) {
            // The worker must outlive a faulty handler; the log is thread-safe.
            Engine::Log::CurrentException("application-state handler");
        }
    }
}

}  // namespace NetworkA
