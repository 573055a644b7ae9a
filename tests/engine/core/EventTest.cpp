/*
 * Pins down what events and action lists do when subscribers come and go, above all during a
 * raise. Handlers write to a list of calls or to a counter, and the tests compare the order and
 * number of entries. A removal counts at once, even for a handler whose turn is still to come; an
 * addition waits for the next raise; an event or an owner may be destroyed from within a handler.
 * The last tests cover action lists, whose configured calls name a target and a method.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"
#include "engine/core/TypeBuilder.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

TEST(EventTest, RemovalTakesEffectAtOnceAndAdditionsWaitForTheNextRaise) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the handler below, which captures it by reference; the real id is filled
    // in before the raise.
    SubscriptionId second = 0;
    SubscriptionId first = event.SubscribeUnbound([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);  // not called in this raise any more
        event.SubscribeUnbound([&](int) { calls.push_back("late"); });
    });
    second = event.SubscribeUnbound([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    // "second" is gone and "late" has come in, though it was not called yet: 2 - 1 + 1 = 2.
    EXPECT_EQ(event.SubscriberCount(), 2u);
    calls.clear();
    event.Unsubscribe(first);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise(3);  // nobody listens: nothing happens
}

// A listener that owns its subscription, as pages and bars hold theirs.
struct Listener {
    // The handler captures this, so it must not outlive the listener; the subscription member ends
    // it when the listener is destroyed.
    Listener(Event<>& event, int& counter) : calls(counter) {
        subscription = event.Listen([this] { ++this->calls; });
    }
    int& calls;
    Subscription subscription;
};

TEST(EventTest, ListenerFreedByAnEarlierHandlerIsNotCalled) {
    Event<> event;
    int calls = 0;
    std::unique_ptr<Listener> listener;
    // Subscribed before the listener, so it runs first and destroys the one whose turn comes next.
    event.SubscribeUnbound([&] { listener.reset(); });  // frees the listener mid-raise
    listener = std::make_unique<Listener>(event, calls);
    event.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(EventTest, NestedRaisesSeeRemovalsAtOnceAndAdditionsLater) {
    Event<int> event;
    std::vector<std::string> calls;
    SubscriptionId last = 0;
    event.SubscribeUnbound([&](int depth) {
        calls.push_back("outer " + std::to_string(depth));
        // Limits the nesting to one level: the inner raise passes 1 and skips this block.
        if (depth == 0) {
            event.SubscribeUnbound([&](int d) { calls.push_back("added " + std::to_string(d)); });
            event.Raise(1);
        }
    });
    event.SubscribeUnbound([&](int depth) {
        calls.push_back("middle " + std::to_string(depth));
        if (depth == 1) event.Unsubscribe(last);
    });
    last = event.SubscribeUnbound([&](int depth) { calls.push_back("last " + std::to_string(depth)); });
    event.Raise(0);
    // The nested raise began after "added" came, so it reaches it; the outer one does not.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 0", "outer 1", "middle 1", "added 1", "middle 0"}));
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 2", "middle 2", "added 2"}));
}

TEST(EventTest, EventClearedOrDestroyedDuringARaiseCallsNoOneAfter) {
    int after = 0;
    {
        Event<> event;
        event.SubscribeUnbound([&] { event.Clear(); });
        event.SubscribeUnbound([&] { ++after; });
        event.Raise();
        EXPECT_FALSE(event.HasSubscribers());
    }
    struct Owner {
        Event<> event;
    };
    auto owner = std::make_unique<Owner>();
    // Destroys the event, and with it the subscription of this very handler, while Raise is still
    // running; Raise must then return without calling the second handler.
    owner->event.SubscribeUnbound([&] { owner.reset(); });
    owner->event.SubscribeUnbound([&] { ++after; });
    owner->event.Raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(EventTest, ManySubscribersComeAndGoInAnyOrder) {
    Event<int> event;
    long long sum = 0;
    std::vector<SubscriptionId> ids;
    ids.reserve(1000);
    for (int i = 0; i < 1000; ++i) ids.push_back(event.SubscribeUnbound([&sum, i](int) { sum += i; }));
    // Drop every odd one, then every fourth even one from the back.
    for (int i = 999; i >= 0; --i) {
        // Removes the 500 odd numbers and the 125 multiples of 8 from 0 to 992, which leaves 1000
        // - 625 = 375.
        if (i % 2 == 1 || i % 8 == 0) {
            EXPECT_TRUE(event.Unsubscribe(ids[static_cast<std::size_t>(i)]));
        }
    }
    EXPECT_FALSE(event.Unsubscribe(ids[1])) << "a second removal finds nothing";
    long long expected = 0;
    for (int i = 0; i < 1000; ++i)
        if (i % 2 == 0 && i % 8 != 0) expected += i;
    event.Raise(0);
    EXPECT_EQ(sum, expected);
    EXPECT_EQ(event.SubscriberCount(), 375u);
}

TEST(EventTest, SnapshotReachesTheSubscribersOfItsMomentWhileTheyStay) {
    Event<int> event;
    std::vector<std::string> calls;
    EXPECT_FALSE(event.Snapshot()) << "nobody listens: no snapshot";
    const SubscriptionId leaving =
        event.SubscribeUnbound([&](int v) { calls.push_back("leaving " + std::to_string(v)); });
    event.SubscribeUnbound([&](int v) { calls.push_back("staying " + std::to_string(v)); });
    // The snapshot fixes who may be called, so "late" stays out. It still heeds later removals, so
    // report(2) skips "leaving".
    auto report = event.Snapshot();
    ASSERT_TRUE(report);
    event.SubscribeUnbound([&](int v) { calls.push_back("late " + std::to_string(v)); });
    report(1);
    event.Unsubscribe(leaving);
    report(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaving 1", "staying 1", "staying 2"}));
    {
        Event<int> gone;
        gone.SubscribeUnbound([&](int) { calls.push_back("gone"); });
        report = gone.Snapshot();
    }
    report(3);  // the event is gone: nothing happens
    EXPECT_EQ(calls.size(), 3u);

    // A subscriber of the snapshot that leaves while it reports is not called again
    // in that report (a page that goes away on one progress step).
    Event<int> progress;
    SubscriptionId bar = 0;
    // Subscribed before the bar, so it removes the bar ahead of its turn, and the number of calls
    // stays at 3.
    progress.SubscribeUnbound([&](int) { progress.Unsubscribe(bar); });
    bar = progress.SubscribeUnbound([&](int v) { calls.push_back("bar " + std::to_string(v)); });
    report = progress.Snapshot();
    report(4);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(EventTest, HandlerMayUnsubscribeItself) {
    Event<> event;
    int count = 0;
    // Captured by reference, since the id is known only after the handler has been passed in.
    SubscriptionId id = 0;
    id = event.SubscribeUnbound([&] {
        ++count;
        event.Unsubscribe(id);
    });
    event.Raise();
    event.Raise();
    EXPECT_EQ(count, 1);
}

TEST(EventTest, ScopedSubscriptionSurvivesTheEvent) {
    int count = 0;
    Subscription sub;
    {
        Event<> event;
        sub = event.Listen([&] { ++count; });
        event.Raise();
    }
    sub.Reset();  // the event is gone: nothing to do, nothing breaks
    Event<> other;
    {
        // This subscription ends with its scope, so the second raise of other adds nothing: one
        // call from each event makes 2.
        Subscription scoped = other.Listen([&] { ++count; });
        other.Raise();
    }
    other.Raise();
    EXPECT_EQ(count, 2);
}

// A subscription bound to its owner ends when the owner is destroyed: after the
// frame that destroys it, and within a raise in which an earlier handler does.
TEST(EventTest, ASubscriptionBoundToAnOwnerEndsWhenTheOwnerIsDestroyed) {
    Testing::TestHost host;
    GameObject& early = host.scene().CreateObject("Early");
    GameObject& late = host.scene().CreateObject("Late");
    GameObject& keeper = host.scene().CreateObject("Keeper");
    Event<> event;
    std::vector<std::string> calls;
    event.Connect(early, [&] { calls.push_back("early"); });
    event.Connect(keeper, [&] {
        calls.push_back("keeper");
        // Lets the destruction happen in the first raise, where "early" and "keeper" make 2
        // entries. In the later raise the list has been cleared and "early" is gone, so the size
        // is 1.
        if (calls.size() != 2) return;
        host.scene().Destroy(late);
        // Completes the destruction within the raise, before the turn of late's handler.
        host.scene().FlushDestroyed();
    });
    event.Connect(late, [&] { calls.push_back("late"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "keeper"})) << "its owner went earlier in the raise";

    host.scene().Destroy(early);
    host.RunFrames(1);
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"keeper"}));
    EXPECT_EQ(event.SubscriberCount(), 1u) << "the raise dropped the subscriptions of the owners that went";
}

// Serves as both ends of a configured call: it holds a list of actions, and Describe registers the
// methods that such a list can find by name.
class Target : public Component {
    ENGINE_COMPONENT(Target)
public:
    int calls = 0;
    int lastArg = 0;
    ActionList onDone;
    void Poke() { ++calls; }
    void PokeWith(int v) {
        ++calls;
        lastArg = v;
    }
    static void Describe(TypeBuilder<Target>& type) {
        type.Field("onDone", &Target::onDone);
        type.Method("Poke", &Target::Poke);
        type.Method("PokeWith", &Target::PokeWith);
    }
};
ENGINE_DEFINE_COMPONENT(Target)

TEST(ActionListTest, ConfiguredCallsSurviveRemoveAllListenersAndFollowCopies) {
    Testing::TestHost host;
    auto tpl = GameObject::CreateDetached("Tpl");
    auto& inner = tpl->AddComponent<Target>();
    GameObject& outside = host.scene().CreateObject("Outside");
    auto& external = outside.AddComponent<Target>();
    inner.onDone.AddPersistentCall(&inner, "Poke");
    // This target lies outside the template, so the copy calls the same object, with the 5 stored
    // in the call.
    inner.onDone.AddPersistentCall(&external, "PokeWith", MethodArg{5});
    int runtime = 0;
    inner.onDone.AddListener([&] { ++runtime; });

    GameObject& copy = host.scene().Instantiate(*tpl);
    auto* copied = copy.GetComponent<Target>();
    copied->onDone.Invoke();
    EXPECT_EQ(copied->calls, 1) << "the call inside the template points at the copy";
    EXPECT_EQ(inner.calls, 0);
    EXPECT_EQ(external.calls, 1);
    EXPECT_EQ(external.lastArg, 5);
    EXPECT_EQ(runtime, 0) << "run-time listeners are not copied";

    inner.onDone.Invoke();
    EXPECT_EQ(runtime, 1);
    inner.onDone.RemoveAllListeners();
    inner.onDone.Invoke();
    EXPECT_EQ(runtime, 1);
    // One call came from the first Invoke on inner and one from the Invoke after
    // RemoveAllListeners; the Invoke on the copy did not reach it.
    EXPECT_EQ(inner.calls, 2) << "configured calls stay";

    // The name is looked up when the call is added, so a wrong one fails here and not at Invoke.
    EXPECT_THROW(inner.onDone.AddPersistentCall(&inner, "Missing"), KeyNotFoundException);
}

TEST(ActionListTest, CallToADestroyedTargetIsSkipped) {
    Testing::TestHost host;
    GameObject& a = host.scene().CreateObject("A");
    GameObject& b = host.scene().CreateObject("B");
    auto& source = a.AddComponent<Target>();
    auto& target = b.AddComponent<Target>();
    source.onDone.AddPersistentCall(&target, "Poke");
    host.scene().Destroy(b);
    // The frame completes the destruction, so the list now holds a call whose target no longer
    // exists.
    host.RunFrames(1);
    source.onDone.Invoke();  // no crash, nothing called
    // The call is skipped but keeps its place in the list.
    EXPECT_EQ(source.onDone.PersistentCallCount(), 1u);
}

TEST(ActionListTest, ListenerThatThrowsIsLoggedAndTheOthersStillRun) {
    Testing::TestHost host;
    ActionList list;
    std::vector<int> ran;
    list.AddListener([&] { ran.push_back(1); });
    list.AddListener([&] {
        ran.push_back(2);
        throw std::runtime_error("listener broke");
    });
    list.AddListener([&] { ran.push_back(3); });
    // An exception stops the listener that threw it and no other, so 3 still runs and the message
    // goes to the log.
    EXPECT_NO_THROW(list.Invoke());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(host.log().Contains(LogLevel::Exception, "listener broke"));
}

}  // namespace
