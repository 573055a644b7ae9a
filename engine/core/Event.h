#pragma once
// A multicast event. Handlers run synchronously in subscription order; raising
// an event with no handler does nothing. Raising iterates a snapshot of the list,
// so a handler may subscribe or unsubscribe (even itself) while it runs: the
// change applies from the next raise.
//
//   Event<int> OnProgress;
//   auto id = OnProgress.Subscribe([](int p) { ... });
//   OnProgress.Raise(50);
//   OnProgress.Unsubscribe(id);
//
//   Subscription sub = OnProgress.Listen([](int) {});   // unsubscribes when sub goes

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using SubscriptionId = std::uint64_t;

// Owns one subscription and drops it when it goes out of scope. Safe when the
// event dies first.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : _cancel(std::exchange(o._cancel, {})) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _cancel = std::exchange(o._cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (_cancel) std::exchange(_cancel, {})();
    }

private:
    std::function<void()> _cancel;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    SubscriptionId Subscribe(Handler handler) {
        auto& state = State();
        auto next = std::make_shared<List>(state.list ? *state.list : List{});
        const SubscriptionId id = state.nextId++;
        next->push_back(Entry{id, std::move(handler)});
        state.list = std::move(next);
        return id;
    }

    // Subscribes and returns a handle that unsubscribes when it goes.
    [[nodiscard]] Subscription Listen(Handler handler) {
        const SubscriptionId id = Subscribe(std::move(handler));
        std::weak_ptr<StateData> weak = _state;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) Remove(*state, id);
        });
    }

    bool Unsubscribe(SubscriptionId id) { return _state && Remove(*_state, id); }

    void Clear() {
        if (_state) _state->list.reset();
    }

    bool HasSubscribers() const { return _state && _state->list && !_state->list->empty(); }
    std::size_t SubscriberCount() const { return (_state && _state->list) ? _state->list->size() : 0; }

    void Raise(Args... args) const {
        if (!_state) return;
        std::shared_ptr<const List> snapshot = _state->list;
        if (!snapshot) return;
        for (const Entry& entry : *snapshot) entry.handler(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    struct StateData {
        std::shared_ptr<const List> list;
        SubscriptionId nextId = 1;
    };

    StateData& State() {
        if (!_state) _state = std::make_shared<StateData>();
        return *_state;
    }

    static bool Remove(StateData& state, SubscriptionId id) {
        if (!state.list) return false;
        auto next = std::make_shared<List>();
        next->reserve(state.list->size());
        bool found = false;
        for (const Entry& e : *state.list) {
            if (e.id == id && !found) {
                found = true;
            } else {
                next->push_back(e);
            }
        }
        if (found) state.list = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
        return found;
    }

    std::shared_ptr<StateData> _state;
};

}  // namespace Engine
