/*
 * Checks that changes between foreground and background reach subscribed handlers, once per
 * change, in order and on another thread. Tests report states with NotifyApplicationState and then
 * call Flush, which has to come before any result is read, because handlers run on the notifier's
 * own thread. The last test covers the notifier shared by the whole process and puts the default
 * back when it ends.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "sdk/network_a/AppStateEventNotifier.h"

namespace {

using NetworkA::AppState;

// Records what a handler heard and on which thread; handlers run on the worker.
struct Recorder {
    std::mutex mutex;
    std::vector<AppState> states;
    std::vector<std::thread::id> threads;

    // The handler captures this recorder by address, so the recorder must be alive whenever a
    // report is delivered.
    NetworkA::IAppStateNotifier::Handler Handler() {
        return [this](AppState state) {
            std::lock_guard lock(mutex);
            states.push_back(state);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

TEST(AppStateEventNotifierTest, ReportsEachChangeInOrderOnAThreadOfItsOwn) {
    NetworkA::AppStateEventNotifier notifier;
    Recorder recorder;
    notifier.SubscribeAppStateChanged(recorder.Handler());

    notifier.NotifyApplicationState(true);   // already in the foreground: nothing to say
    notifier.NotifyApplicationState(false);  // focus lost
    notifier.NotifyApplicationState(false);  // and the application sent away: still one report
    notifier.NotifyApplicationState(true);
    notifier.NotifyApplicationState(true);
    // Waits until the queued reports have been delivered; that is why the lists can be read below
    // without the lock.
    notifier.Flush();

    EXPECT_EQ(recorder.states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    for (auto id : recorder.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(AppStateEventNotifierTest, AnUnsubscribedHandlerHearsNothingMore) {
    NetworkA::AppStateEventNotifier notifier;
    Recorder kept, dropped;
    notifier.SubscribeAppStateChanged(kept.Handler());
    const auto id = notifier.SubscribeAppStateChanged(dropped.Handler());
    // A handler may drop itself while it is being called.
    Engine::SubscriptionId self = 0;
    int selfCalls = 0;
    self = notifier.SubscribeAppStateChanged([&](AppState) {
        ++selfCalls;
        notifier.UnsubscribeAppStateChanged(self);
    });

    notifier.NotifyApplicationState(false);
    // Delivers the first report before the handler is dropped. Without this the report could still
    // be waiting, and whether dropped heard it would depend on timing.
    notifier.Flush();
    notifier.UnsubscribeAppStateChanged(id);
    notifier.NotifyApplicationState(true);
    notifier.Flush();

    EXPECT_EQ(kept.states.size(), 2u);
    EXPECT_EQ(dropped.states, std::vector<AppState>{AppState::Background});
    // Two changes were reported, but the handler removed itself during the first.
    EXPECT_EQ(selfCalls, 1);
}

TEST(AppStateEventNotifierTest, AThrowingHandlerDoesNotStopTheOthers) {
    NetworkA::AppStateEventNotifier notifier;
    Recorder recorder;
    // Subscribed ahead of the recorder. Both reports must still arrive, so the exception may
    // neither skip the next handler nor end the worker, where an uncaught one would terminate the
    // process.
    notifier.SubscribeAppStateChanged([](AppState) { throw std::runtime_error("handler broke"); });
    notifier.SubscribeAppStateChanged(recorder.Handler());
    notifier.NotifyApplicationState(false);
    notifier.NotifyApplicationState(true);
    notifier.Flush();
    EXPECT_EQ(recorder.states.size(), 2u);
}

TEST(IAppStateNotifierTest, TheProcessHasTheStandInUntilAnotherIsInstalled) {
    // Clears what an earlier test may have installed, so Current() has to fall back to the
    // default.
    NetworkA::IAppStateNotifier::Install(nullptr);
    auto current = NetworkA::IAppStateNotifier::Current();
    EXPECT_NE(dynamic_cast<NetworkA::AppStateEventNotifier*>(current.get()), nullptr);
    // The default is kept and not made anew at each call, otherwise subscribers could end up on
    // different notifiers.
    EXPECT_EQ(NetworkA::IAppStateNotifier::Current(), current);

    auto installed = std::make_shared<NetworkA::AppStateEventNotifier>();
    NetworkA::IAppStateNotifier::Install(installed);
    EXPECT_EQ(NetworkA::IAppStateNotifier::Current(), installed);
    NetworkA::IAppStateNotifier::Install(nullptr);
}

}  // namespace
