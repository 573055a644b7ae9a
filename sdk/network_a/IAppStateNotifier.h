#pragma once
// Network A's application-state notifier: tells subscribers each time the
// application goes to the background or returns to the foreground.
//
//   auto notifier = NetworkA::IAppStateNotifier::Current();
//   auto id = notifier->SubscribeAppStateChanged([queue](NetworkA::AppState state) {
//       queue->Post([state] { ... });           // handlers may run on any thread
//   });
//   ...
//   notifier->UnsubscribeAppStateChanged(id);   // no call reaches the handler afterwards
//
// The front end tells the notifier about the window (minimized or restored, the
// application sent to the background or brought back) from the main thread:
//
//   NetworkA::IAppStateNotifier::Current()->NotifyApplicationState(false);   // minimized
//   NetworkA::IAppStateNotifier::Current()->NotifyApplicationState(true);    // restored
//
// Like the SDK's, the notifier may report on a thread of its own, so a handler
// must only hand the report over to the main thread (the MainThreadQueue) and
// touch nothing of the scene itself.

#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "sdk/network_a/AppState.h"

namespace NetworkA {

class IAppStateNotifier {
public:
    using Handler = std::function<void(AppState)>;

    virtual ~IAppStateNotifier() = default;

    virtual Engine::SubscriptionId SubscribeAppStateChanged(Handler handler) = 0;
    // Once this returns, the handler is not called again (unless the call is made
    // from inside the handler itself, which then finishes as usual).
    virtual void UnsubscribeAppStateChanged(Engine::SubscriptionId id) = 0;

    // What the host's front end knows of the application's life: true when the
    // window has been restored or the application has come back, false when the
    // window has been minimized or the application has gone to the background
    // (a focus that goes to another window is neither). An SDK that watches the
    // platform by itself may take no notice.
    virtual void NotifyApplicationState(bool foreground) = 0;

    // The notifier of this process: the stand-in (AppStateEventNotifier) unless
    // another one has been installed. Main thread only. Holders of the result keep
    // the notifier they subscribed to alive even if another one is installed.
    static std::shared_ptr<IAppStateNotifier> Current();
    // Makes `notifier` the one Current() gives; nullptr goes back to a fresh
    // stand-in at the next Current(). Main thread only.
    static void Install(std::shared_ptr<IAppStateNotifier> notifier);
};

}  // namespace NetworkA
