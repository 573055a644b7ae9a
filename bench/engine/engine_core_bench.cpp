// Core engine costs: a frame over many components, copying a template, raising an
// event, subscribing and unsubscribing many handlers, and the main-thread queue
// under four posting threads (at least 5 M actions/s, in order of arrival).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/TypeBuilder.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// A component with an empty Update, so a frame over many of them costs the engine's own calling
// and not work done here. It describes one plain value and one object reference, which gives the
// template benchmark both kinds of field.
class Empty : public Component {
    ENGINE_COMPONENT(Empty)
public:
    int value = 0;
    Ref<GameObject> link;
    static void Describe(TypeBuilder<Empty>& type) {
        type.Field("value", &Empty::value);
        type.Field("link", &Empty::link);
    }

protected:
    void Update() override {}
};
ENGINE_DEFINE_COMPONENT(Empty)

void BM_FrameOver3000Components(benchmark::State& state) {
    Testing::TestHost host;
    for (int i = 0; i < 300; ++i) {
        GameObject& object = host.scene().CreateObject("Object");
        for (int c = 0; c < 10; ++c) object.AddComponent<Empty>();
    }
    // These frames run before the timed loop, so work done only in a component's first frames
    // stays out of the figure.
    host.RunFrames(2);
    for (auto _ : state) host.RunFrames(1);
    state.counters["components"] = static_cast<double>(host.scene().liveComponentCount());
}
BENCHMARK(BM_FrameOver3000Components)->Unit(benchmark::kMicrosecond);

void BM_Instantiate100ObjectTemplate(benchmark::State& state) {
    Testing::TestHost host;
    auto tpl = GameObject::CreateDetached("Root");
    std::vector<GameObject*> objects{tpl.get()};
    // Object i hangs under object i / 4, which is always already in the list because i / 4 < i.
    // Objects 1 to 3 go under the root, 4 to 7 under object 1, and 99 under object 24.
    for (int i = 1; i < 100; ++i) objects.push_back(&objects[static_cast<std::size_t>(i / 4)]->CreateChild("Child"));
    // Since 7 and 100 share no factor, each object is the target of exactly one link, and every
    // link stays inside the template: object 15 links to 105 % 100 = 5, and the root to itself.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The transform is one of the three components.
        objects[i]->AddComponent<Empty>().link = objects[(i * 7) % objects.size()];
        objects[i]->AddComponent<Empty>();
    }
    GameObject& parent = host.scene().CreateObject("Parent");
    for (auto _ : state) {
        GameObject& copy = host.scene().Instantiate(*tpl, &parent);
        benchmark::DoNotOptimize(&copy);
        // Removing the copy is left untimed, and it happens in every iteration so that copies
        // don't pile up under the parent.
        state.PauseTiming();
        host.scene().Destroy(copy);
        host.scene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate100ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_RaiseEventWith10Subscribers(benchmark::State& state) {
    Event<int> event;
    int sum = 0;
    for (int i = 0; i < 10; ++i) event.SubscribeUnbound([&sum](int v) { sum += v; });
    for (auto _ : state) event.Raise(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RaiseEventWith10Subscribers);

// Subscribing and unsubscribing N handlers, the later ones first: each costs O(1)
// amortised, so the time per handler stays flat as N grows.
void BM_SubscribeThenUnsubscribeN(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<SubscriptionId> ids(n);
    for (auto _ : state) {
        Event<int> event;
        for (std::size_t i = 0; i < n; ++i) ids[i] = event.SubscribeUnbound([](int) {});
        // The test comes before the decrement, so the unsigned index runs from n - 1 down to 0 and
        // the loop ends without using a wrapped value.
        for (std::size_t i = n; i-- > 0;) event.Unsubscribe(ids[i]);
        benchmark::DoNotOptimize(event.HasSubscribers());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
}
BENCHMARK(BM_SubscribeThenUnsubscribeN)->Arg(100)->Arg(10000);

void BM_MainThreadQueueFourPosters(benchmark::State& state) {
    constexpr long long kPerThread = 250000;
    for (auto _ : state) {
        MainThreadQueue queue;
        // A plain integer is enough only while the actions run inside Drain on this thread, not in
        // Post on the posters.
        long long ran = 0;
        std::atomic<int> done{0};
        std::vector<std::thread> posters;
        posters.reserve(4);
        for (int t = 0; t < 4; ++t) {
            posters.emplace_back([&] {
                for (long long i = 0; i < kPerThread; ++i) queue.Post([&ran] { ++ran; });
                // Counted after the thread's last Post. The drain loop reads done before
                // PendingCount, so once it sees 4, an empty queue is final; the other order could
                // miss a late action.
                ++done;
            });
        }
        while (done.load() < 4 || queue.PendingCount() > 0) queue.Drain();
        for (auto& p : posters) p.join();
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * 4 * kPerThread);
}
// Wall time is used because the posting happens on other threads, whose work this thread's CPU
// time would leave out of the rate.
BENCHMARK(BM_MainThreadQueueFourPosters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
