#pragma once
// The stand-in for network A's application-state notifier. The front end calls
// NotifyApplicationState from the main thread when the window is minimized or
// restored, or when the application is sent to the background and brought back;
// the stand-in reports the change to its subscribers on a report thread of its
// own (StandIns::ReportThread), as the SDK may, so the code that listens is
// exercised the way the SDK will drive it. The headless program's frames wait for
// it as for every report thread (ReportThread::FlushAll), so a return from the
// background has reached its listeners by the next frame, as on a device.
//
//   auto notifier = std::make_shared<NetworkA::AppStateEventNotifier>();
//   NetworkA::IAppStateNotifier::Install(notifier);
//   notifier->NotifyApplicationState(false);   // reported as Background, on the report thread
//   notifier->Flush();                         // tests: wait until it has been reported
//
// Only changes are reported: the application starts in the foreground, and a
// second "foreground" without a "background" in between says nothing.

#include <mutex>
#include <utility>
#include <vector>

#include "sdk/network_a/IAppStateNotifier.h"
#include "sdk/standin/ReportThread.h"

namespace NetworkA {

class AppStateEventNotifier final : public IAppStateNotifier {
public:
    AppStateEventNotifier() = default;
    // Stops the report thread; reports not yet delivered are dropped.
    ~AppStateEventNotifier() override;
    AppStateEventNotifier(const AppStateEventNotifier&) = delete;
    AppStateEventNotifier& operator=(const AppStateEventNotifier&) = delete;

    Engine::SubscriptionId SubscribeAppStateChanged(Handler handler) override;
    void UnsubscribeAppStateChanged(Engine::SubscriptionId id) override;
    void NotifyApplicationState(bool foreground) override;

    // Blocks until every report made before the call has reached the handlers.
    // It waits on the report thread, never on a timer.
    void Flush();

private:
    void Deliver(AppState state);

    std::mutex _stateMutex;
    AppState _lastState = AppState::Foreground;

    // Held while handlers run, so that an unsubscription from another thread
    // waits for a report in progress; recursive, so a handler may unsubscribe.
    std::recursive_mutex _handlersMutex;
    std::vector<std::pair<Engine::SubscriptionId, Handler>> _handlers;
    Engine::SubscriptionId _nextId = 1;
    // Last, so that it stops before anything a report touches goes.
    StandIns::ReportThread _thread;
};

}  // namespace NetworkA
