/*
 * Checks the two ways of calling back: Event, which calls plain handlers, and ActionList, which
 * also keeps calls to component methods by name. The event tests change the subscriptions while a
 * raise is running and let an event die before its subscription. The action list tests follow
 * configured calls through copying, RemoveAllListeners and the destruction of their target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"
#include "engine/core/TypeBuilder.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

TEST(EventTest, RaisesASnapshotInSubscriptionOrder) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of both handlers because the first one captures it by reference and its value
    // is known only after the second Subscribe.
    SubscriptionId second = 0;
    SubscriptionId first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);  // the snapshot still calls it this time
        event.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    event.Unsubscribe(first);
    // The first raise removed second and added "late" once, and first has just been unsubscribed,
    // so "late" alone remains.
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise(3);  // nobody listens: nothing happens
}

TEST(EventTest, HandlerMayUnsubscribeItself) {
    Event<> event;
    int count = 0;
    SubscriptionId id = 0;
    // The handler reads id when it runs, not when it is created, so it sees the value that
    // Subscribe returned.
    id = event.Subscribe([&] {
        ++count;
        event.Unsubscribe(id);
    });
    event.Raise();
    event.Raise();
    EXPECT_EQ(count, 1);
}

TEST(EventTest, ScopedSubscriptionSurvivesTheEvent) {
    int count = 0;
    // Declared outside the block so that it outlives the event it listens to.
    Subscription sub;
    {
        Event<> event;
        sub = event.Listen([&] { ++count; });
        event.Raise();
    }
    sub.Reset();  // the event is gone: nothing to do, nothing breaks
    Event<> other;
    {
        Subscription scoped = other.Listen([&] { ++count; });
        other.Raise();
    }
    other.Raise();
    // One call came from the first event and one from other while scoped was alive. The last raise
    // adds nothing, since leaving the block ended that subscription.
    EXPECT_EQ(count, 2);
}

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
    // AddPersistentCall finds methods by these names, and onDone has to be a described field to be
    // copied with the component.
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
    // One call points inside the template and one outside it, because Instantiate treats them
    // differently: the first is moved to the copy, the second keeps its target.
    inner.onDone.AddPersistentCall(&inner, "Poke");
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
    // Invoked twice on the template itself, before and after the listeners were removed, and the
    // configured call ran both times.
    EXPECT_EQ(inner.calls, 2) << "configured calls stay";

    // The name is checked when the call is added, not when it is invoked.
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
    // Destroy takes effect at the end of a frame, so one must run before the target is really
    // gone. The call stays in the list and is passed over.
    host.RunFrames(1);
    source.onDone.Invoke();  // no crash, nothing called
    EXPECT_EQ(source.onDone.PersistentCallCount(), 1u);
}

}  // namespace
