#pragma once
// The stand-in for network A's application-state notifier. The front end calls
// NotifyApplicationState from the main thread when the window loses or regains
// focus, or when the application is sent to the background and brought back; the
// stand-in reports the change to its subscribers on a worker thread of its own,
// as the SDK may, so the code that listens is exercised the way the SDK will
// drive it.
//
//   auto notifier = std::make_shared<NetworkA::AppStateEventNotifier>();
//   NetworkA::IAppStateNotifier::Install(notifier);
//   notifier->NotifyApplicationState(false);   // reported as Background, on the worker
//   notifier->Flush();                         // tests: wait until it has been reported
//
// Only changes are reported: the application starts in the foreground, and a
// second "foreground" without a "background" in between says nothing (a window
// often hears of focus and of being restored for the same return).

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/network_a/IAppStateNotifier.h"

namespace NetworkA {

class AppStateEventNotifier final : public IAppStateNotifier {
public:
    AppStateEventNotifier() = default;
    // Stops the worker; reports not yet delivered are dropped.
    ~AppStateEventNotifier() override;
    AppStateEventNotifier(const AppStateEventNotifier&) = delete;
    AppStateEventNotifier& operator=(const AppStateEventNotifier&) = delete;

    Engine::SubscriptionId SubscribeAppStateChanged(Handler handler) override;
    void UnsubscribeAppStateChanged(Engine::SubscriptionId id) override;
    void NotifyApplicationState(bool foreground) override;

    // Blocks until every report made before the call has reached the handlers.
    // It waits on the worker, never on a timer.
    void Flush();

private:
    void Run();
    void Deliver(AppState state);

    std::mutex _reportsMutex;
    std::condition_variable _reportsChanged;
    std::deque<AppState> _reports;
    AppState _lastState = AppState::Foreground;
    bool _delivering = false;
    bool _stopping = false;
    std::thread _worker;

    // Held while handlers run, so that an unsubscription from another thread
    // waits for a report in progress; recursive, so a handler may unsubscribe.
    std::recursive_mutex _handlersMutex;
    std::vector<std::pair<Engine::SubscriptionId, Handler>> _handlers;
    Engine::SubscriptionId _nextId = 1;
};

}  // namespace NetworkA
